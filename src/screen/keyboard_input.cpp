/*
 * Waits for keys and mouse events, starting the screen blanker when the idle delay passes
 * meanwhile. readEvent takes whichever input comes first and turns it into one code through
 * mouseCode or keyCode, the latter built on readKey. The mouse is polled only while mousePresent_
 * is set, which follows the result of resetMouse.
 */
#include "screen/keyboard_input.h"

#include "screen/screen_blanker.h"
#include "settings/settings_tables.h"

namespace qv {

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

void KeyboardInput::dropMouseEvents() {
  bool more = mousePresent_;
  while (more) more = mouse_.nextEvent().has_value();
}

void KeyboardInput::stopBlanker() {
  // Mouse events queued while the screen was blank are discarded; waiting keys are kept.
  blanker_.stopBlanker();
  dropMouseEvents();
}

std::uint8_t KeyboardInput::readKey() {
  std::int32_t start = idle_.idleStart();
  if (blanker_.blanking()) stopBlanker();
  while (!keyboard_.keyWaiting()) {
    // start is taken once per call, so a wait that ends without a key does not prolong the idle
    // delay. Once blanked, there is nothing left to time and the wait has no deadline.
    if (!blanker_.blanking() && idle_.idleDelayPassed(start))
      blanker_.startBlanker();
    else
      keyboard_.waitForKey(blanker_.blanking() ? Deadline::none() : idle_.idleDeadline(start), clock_);
  }
  std::uint8_t byte = keyboard_.readByte();
  // The key that ends the blanker only ends it.
  return blanker_.blanking() ? 0 : byte;
}

std::uint8_t KeyboardInput::mouseCode(const MouseEvent& press) {
  lastMouseColumn_ = press.column;
  lastMouseRow_ = press.row;
  switch (press.kind) {
    case MouseEvent::Kind::leftButton: return event::leftButton;
    case MouseEvent::Kind::rightButton: return event::rightButton;
    case MouseEvent::Kind::wheelUp: return event::mouseUp;
    case MouseEvent::Kind::wheelDown: return event::mouseDown;
  }
  return 0;
}

std::uint8_t KeyboardInput::keyCode() {
  lastMouseColumn_ = 0;
  lastMouseRow_ = 0;
  // An extended key is 0 and its scan code. A scan code above 127 (or 0) is
  // no key of ours: it is read past and the next key starts afresh, so a
  // first byte is returned whatever its value.
  for (;;) {
    // The bytes 0, 72 return 72 with lastEventExtended_ set; 0, 200, 65 skip the first pair and
    // return 65 as an ordinary key.
    std::uint8_t code = readKey();
    if (code != 0) return code;
    code = readKey();
    if (code != 0 && code <= 127) {
      lastEventExtended_ = true;
      return code;
    }
  }
}

std::uint8_t KeyboardInput::readEvent() {
  std::int32_t start = idle_.idleStart();
  if (blanker_.blanking()) stopBlanker();

  std::optional<MouseEvent> mouse;
  do {
    // The mouse is asked before the keyboard, so a queued press wins over a waiting key, which
    // stays for the next read.
    if (mousePresent_ && (mouse = mouse_.nextEvent())) break;
    if (!blanker_.blanking() && idle_.idleDelayPassed(start))
      blanker_.startBlanker();
    else
      keyboard_.waitForKey(blanker_.blanking() ? Deadline::none() : idle_.idleDeadline(start), clock_,
                           mousePresent_ ? &mouse_ : nullptr);
  } while (!keyboard_.keyWaiting());

  // Cleared before keyCode, which only ever sets it.
  lastEventExtended_ = false;
  const std::uint8_t code = mouse ? mouseCode(*mouse) : keyCode();
  return blanker_.blanking() ? 0 : code;
}

void KeyboardInput::keyClick() {
  if (settings_.switchOn(2)) speaker_.tone(1000, 10);
}

void KeyboardInput::errorBeep() {
  // The switch covers the pause too, so with it off the call returns without delay.
  if (settings_.switchOn(5)) {
    speaker_.tone(1000, 100);
    speaker_.silence(5);
  }
}

void KeyboardInput::flushKeyboard() {
  keyboard_.flush();
  dropMouseEvents();
}

}  // namespace qv
