/*
 * Keeps a pointer in a 640 by 200 pixel space and moves it by the difference between successive
 * terminal reports. report() updates position and buttons; state() hands them out and uses up the
 * remembered presses.
 */
#include "platform/terminal/mouse_pointer.h"

#include <algorithm>

namespace qv {

namespace {
// The middle button and -1 have no bit, so they change nothing when set or cleared.
std::uint16_t buttonBit(int button) { return button == 0 ? 1 : button == 2 ? 2 : 0; }
}  // namespace

void MousePointer::report(const MouseReport& r) {
  switch (r.kind) {
    case MouseReport::Kind::wheelUp:
      y_ -= wheelPixels;
      break;
    case MouseReport::Kind::wheelDown:
      y_ += wheelPixels;
      break;
    case MouseReport::Kind::motion:
      // The first report has nothing to be measured from. Later, going from column 10 to 12 adds
      // 16 pixels.
      if (lastColumn_ != 0) {
        x_ += (r.column - lastColumn_) * cellPixels;
        y_ += (r.row - lastRow_) * cellPixels;
      }
      break;
    case MouseReport::Kind::press:
      // A click is a click where the pointer is, even when the terminal did not
      // report the way there.
      held_ |= buttonBit(r.button);
      latched_ |= buttonBit(r.button);
      break;
    case MouseReport::Kind::release:
      held_ = r.button < 0 ? 0 : static_cast<std::uint16_t>(held_ & ~buttonBit(r.button));
      break;
  }
  // Presses and releases also renew the reference cell, so the next motion is measured from there.
  // Wheel reports must not.
  if (r.kind != MouseReport::Kind::wheelUp && r.kind != MouseReport::Kind::wheelDown) {
    lastColumn_ = r.column;
    lastRow_ = r.row;
  }
  x_ = std::clamp(x_, 0, 639);
  y_ = std::clamp(y_, 0, 199);
}

MouseState MousePointer::state() {
  MouseState s;
  s.buttons = static_cast<std::uint16_t>(held_ | latched_);
  s.x = static_cast<std::uint16_t>(x_);
  s.y = static_cast<std::uint16_t>(y_);
  latched_ = 0;
  return s;
}

void MousePointer::setPosition(std::uint16_t x, std::uint16_t y) {
  x_ = std::clamp<int>(x, 0, 639);
  y_ = std::clamp<int>(y, 0, 199);
}

}  // namespace qv
