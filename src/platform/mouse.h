#pragma once
#include <cstdint>
#include <optional>

namespace qv {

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
};

}  // namespace qv
