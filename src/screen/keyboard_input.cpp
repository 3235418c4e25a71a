#include "screen/keyboard_input.h"

#include "screen/screen_blanker.h"
#include "settings/settings_tables.h"

namespace qv {

namespace {

constexpr int centreColumn = 40;
constexpr int centreRow = 13;
constexpr std::uint32_t buttonSettle = 150;  // milliseconds, so one click gives one event

}  // namespace

KeyboardInput::KeyboardInput(Keyboard& keyboard, Mouse& mouse, Clock& clock, Speaker& speaker,
                             const SettingsTables& settings, ScreenBlanker& blanker, IdleWatch& idle)
    : keyboard_(keyboard),
      mouse_(mouse),
      clock_(clock),
      speaker_(speaker),
      settings_(settings),
      blanker_(blanker),
      idle_(idle) {}

bool KeyboardInput::resetMouse() {
  mousePresent_ = mouse_.reset();
  if (mousePresent_) mouseColumnStep_ = 4;
  return mousePresent_;
}

std::uint8_t KeyboardInput::readKey() {
  std::int32_t start = idle_.idleStart();
  if (blanker_.blanking()) blanker_.stopBlanker();
  while (!keyboard_.keyWaiting()) {
    if (!blanker_.blanking() && idle_.idleDelayPassed(start)) blanker_.startBlanker();
    else keyboard_.waitForKey(blanker_.blanking() ? Deadline::none() : idle_.idleDeadline(start), clock_);
  }
  std::uint8_t byte = keyboard_.readByte();
  // The key that ends the blanker only ends it.
  return blanker_.blanking() ? 0 : byte;
}

void KeyboardInput::readMouse() {
  MouseState state = mouse_.state();
  mouseButtons_ = state.buttons;
  lastMouseColumn_ = state.x / 8 + 1;
  lastMouseRow_ = state.y / 8 + 1;
}

std::uint8_t KeyboardInput::mouseEvent() const {
  std::uint8_t code = 0;
  switch (mouseButtons_ & 3) {
    case 1: code = event::leftButton; break;
    case 2: code = event::rightButton; break;
    case 3: code = event::bothButtons; break;
    default: break;
  }
  // A move wins over a button held while moving.
  const int step = mouseColumnStep_;
  if (lastMouseRow_ - centreRow > 1) code = event::mouseDown;
  else if (centreRow - lastMouseRow_ > 1) code = event::mouseUp;
  else if (lastMouseColumn_ - centreColumn > step) code = event::mouseRight;
  else if (centreColumn - lastMouseColumn_ > step) code = event::mouseLeft;
  return code;
}

std::uint8_t KeyboardInput::readEvent() {
  // Back on the centre at every call, so each call sees at most one move.
  if (mousePresent_) mouse_.setPosition(centreColumn * 8 - 1, centreRow * 8 - 1);
  std::int32_t start = idle_.idleStart();
  if (blanker_.blanking()) blanker_.stopBlanker();

  std::uint8_t code = 0;
  bool fromMouse = false;
  do {
    if (mousePresent_) {
      readMouse();
      code = mouseEvent();
      fromMouse = code != 0;
    }
    if (fromMouse) break;
    if (!blanker_.blanking() && idle_.idleDelayPassed(start)) blanker_.startBlanker();
    else keyboard_.waitForKey(blanker_.blanking() ? Deadline::none() : idle_.idleDeadline(start), clock_,
                              mousePresent_ ? &mouse_ : nullptr);
  } while (!keyboard_.keyWaiting());

  lastEventExtended_ = false;
  if (!fromMouse) {
    // An extended key is 0 and its scan code. A scan code above 127 (or 0) is
    // no key of ours: it is read past and the next key starts afresh, so a
    // first byte is returned whatever its value.
    for (;;) {
      code = readKey();
      if (code != 0) break;
      code = readKey();
      if (code != 0 && code <= 127) {
        lastEventExtended_ = true;
        break;
      }
    }
  }

  if (fromMouse && (code == event::rightButton || code == event::leftButton)) {
    clock_.pause(buttonSettle);
    readMouse();
  }
  return blanker_.blanking() ? 0 : code;
}

void KeyboardInput::keyClick() {
  if (settings_.switchOn(2)) speaker_.tone(1000, 10);
}

void KeyboardInput::errorBeep() {
  if (settings_.switchOn(5)) {
    speaker_.tone(1000, 100);
    speaker_.silence(5);
  }
}

void KeyboardInput::flushKeyboard() { keyboard_.flush(); }

}  // namespace qv
