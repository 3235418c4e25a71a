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
  static constexpr std::size_t kept = 32;  // events waiting at most

  void report(const MouseReport& report);
  std::optional<MouseEvent> nextEvent();
  bool eventWaiting() const { return !events_.empty(); }
  void clear() { events_.clear(); }

 private:
  std::deque<MouseEvent> events_;
};

}  // namespace qv
