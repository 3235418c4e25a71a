/*
 * Turns mouse reports into a bounded queue of wheel turns and left or right presses, which
 * nextEvent() hands out oldest first, while motion, releases and other buttons add nothing.
 */
#include "platform/terminal/mouse_tracker.h"

#include <algorithm>

#include "platform/video_memory.h"

namespace qv {

void MouseTracker::report(const MouseReport& r) {
  MouseEvent event;
  event.column = std::clamp(r.column, 1, screenColumns);
  event.row = std::clamp(r.row, 1, screenRows);
  switch (r.kind) {
    case MouseReport::Kind::wheelUp: event.kind = MouseEvent::Kind::wheelUp; break;
    case MouseReport::Kind::wheelDown: event.kind = MouseEvent::Kind::wheelDown; break;
    case MouseReport::Kind::press:
      if (r.button != 0 && r.button != 2) return;
      // A press beyond the frame is dropped, whereas a wheel turn there counts at the nearest edge
      // cell.
      if (r.column > screenColumns || r.row > screenRows) return;
      event.kind = r.button == 0 ? MouseEvent::Kind::leftButton : MouseEvent::Kind::rightButton;
      break;
    case MouseReport::Kind::release:
    case MouseReport::Kind::motion: return;
  }
  // A full queue loses its oldest event, so the latest input gets in.
  if (events_.size() == kept) events_.pop_front();
  events_.push_back(event);
}

std::optional<MouseEvent> MouseTracker::nextEvent() {
  if (events_.empty()) return std::nullopt;
  MouseEvent event = events_.front();
  events_.pop_front();
  return event;
}

}  // namespace qv
