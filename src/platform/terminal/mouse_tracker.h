#pragma once
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/mouse.h"
#include "platform/terminal/key_decoder.h"

namespace qv {

// The mouse as a terminal reports it: presses of the left and right button
// and wheel notches become events at the cell under the pointer, oldest first.
// Releases, the middle button and motion are no events (the terminal is not
// asked for motion at all). A click outside the 80 x 25 screen, on a larger
// terminal, lies on nothing and is dropped.
class MouseTracker {
 public:
  static constexpr int cellPixels = 8;
  static constexpr int wheelPixels = 2 * cellPixels;  // one notch: two rows, one move
  static constexpr std::size_t kept = 32;             // events waiting at most

  void report(const MouseReport& report);
  std::optional<MouseEvent> nextEvent();
  bool eventWaiting() const { return !events_.empty(); }
  void clear() { events_.clear(); }

  // The driver's pointer for the centre-based reader; each call takes one event.
  MouseState state();
  void setPosition(std::uint16_t x, std::uint16_t y);

 private:
  std::deque<MouseEvent> events_;
  int x_ = 320, y_ = 100;
};

}  // namespace qv
