#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/speaker.h"

namespace qv {

class ScreenBlanker;
class SettingsTables;

// An event of readEvent as the menus, pop-ups and list boxes compare it, with
// the letters a to z made capitals: a typed character with the same code as an
// extended key's scan code acts as that key (";" as F1, "H" as Up).
namespace menuevent {
constexpr std::uint8_t upperCased(std::uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<std::uint8_t>(code - 32) : code;
}
}  // namespace menuevent

// What the key readers ask of the clock services above them: the time a wait
// starts, and whether the screen may be blanked since then.
class IdleWatch {
 public:
  virtual ~IdleWatch() = default;
  virtual std::int32_t idleStart() = 0;
  virtual bool idleDelayPassed(std::int32_t start) = 0;
  // When idleDelayPassed(start) can next turn true, so a reader sleeps until then.
  virtual Deadline idleDeadline(std::int32_t start) = 0;
};

// All input of the system: one byte of the keyboard, or one event of keyboard
// and mouse; while they wait, the screen blanker comes up after the idle delay.
class KeyboardInput {
 public:
  KeyboardInput(Keyboard& keyboard, Mouse& mouse, Clock& clock, Speaker& speaker, const SettingsTables& settings,
                ScreenBlanker& blanker, IdleWatch& idle);

  // The mouse reset of the kit's start-up: notes whether a mouse is present and
  // gives it the usual sideways step. Until then the readers use the keyboard alone.
  bool resetMouse();

  std::uint8_t readKey();
  // A key, or the mouse: a left click is event::leftButton, made at
  // lastMouseColumn() and lastMouseRow(), and each screen looks up what lies
  // there (an option, a button, an item; on nothing it does nothing); the
  // right button is event::rightButton, as Esc; the wheel is event::mouseUp
  // and event::mouseDown, as Up and Down. Motion is no event.
  std::uint8_t readEvent();
  bool keyWaiting() { return keyboard_.keyWaiting(); }
  // Sleeps until a key is waiting or the deadline has come.
  bool waitForKey(Deadline deadline) { return keyboard_.waitForKey(deadline, clock_); }
  void keyClick();
  void errorBeep();
  // Empties the type-ahead, clicks included.
  void flushKeyboard();

  // True when the last readEvent code was the scan code of an extended key, so
  // that callers that want characters can tell Shift-F6 (89) from "Y".
  bool lastEventExtended() const { return lastEventExtended_; }

  bool mousePresent() const { return mousePresent_; }
  // How far the pointer had to move sideways to count as a move, where the
  // pointer could be put back on the centre. The menus still set it; a
  // terminal's pointer cannot be put back, so motion moves nothing.
  std::uint16_t mouseColumnStep() const { return mouseColumnStep_; }
  void setMouseColumnStep(std::uint16_t columns) { mouseColumnStep_ = columns; }
  // The cell of the mouse event readEvent gave last, 1-based; 0 and 0 when it
  // gave a key, so that a typed character with a click's code lies on nothing.
  int lastMouseColumn() const { return lastMouseColumn_; }
  int lastMouseRow() const { return lastMouseRow_; }

 private:
  std::uint8_t mouseCode(const MouseEvent& press);
  std::uint8_t keyCode();
  // A click made on the blanked screen lay on nothing.
  void stopBlanker();
  void dropMouseEvents();

  Keyboard& keyboard_;
  Mouse& mouse_;
  Clock& clock_;
  Speaker& speaker_;
  const SettingsTables& settings_;
  ScreenBlanker& blanker_;
  IdleWatch& idle_;
  bool mousePresent_ = false;
  std::uint16_t mouseColumnStep_ = 4;
  int lastMouseColumn_ = 0;
  int lastMouseRow_ = 0;
  bool lastEventExtended_ = false;
};

}  // namespace qv
