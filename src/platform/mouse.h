#pragma once
#include <cstdint>
#include <optional>

namespace qv {

struct MouseState {
  std::uint16_t buttons = 0;  // bit 0 left, bit 1 right
  std::uint16_t x = 0;        // pixels of a 640 x 200 screen
  std::uint16_t y = 0;
};

// A button pressed or a wheel notch, and the text cell under the pointer then.
// A terminal reports where its pointer is but cannot move it, so the system
// acts on what lies under a click rather than on how far the pointer went.
struct MouseEvent {
  enum class Kind : std::uint8_t { leftButton, rightButton, wheelUp, wheelDown };
  Kind kind = Kind::leftButton;
  int column = 1;  // 1 to 80
  int row = 1;     // 1 to 25
  bool operator==(const MouseEvent&) const = default;
};

// The mouse driver.
class Mouse {
 public:
  virtual ~Mouse() = default;
  // Function 0: true when a mouse is present.
  virtual bool reset() = 0;
  // The oldest press or wheel notch not taken yet; motion alone and button
  // releases are no events.
  virtual std::optional<MouseEvent> nextEvent() = 0;
  virtual bool eventWaiting() = 0;

  // The driver's pointer, as the centre-based event reader polls it: function
  // 3 and function 4. On a terminal each call of state() takes one event:
  // a button shows as held at the pointer, a wheel notch as two rows of
  // movement from where setPosition put it.
  virtual MouseState state() = 0;
  virtual void setPosition(std::uint16_t x, std::uint16_t y) = 0;
};

}  // namespace qv
