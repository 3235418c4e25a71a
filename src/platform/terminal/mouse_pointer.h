#pragma once
#include "platform/terminal/key_decoder.h"
#include "platform/mouse.h"

namespace qv {

// A mouse driver's pointer fed by terminal reports. Motion and the wheel move
// the pointer by what the terminal mouse moved, as a real mouse would, so the
// system's own move logic (pointer put on a spot, then how far it went) works.
// A press stays visible to one reading even when released before it.
class MousePointer {
 public:
  static constexpr int cellPixels = 8;
  static constexpr int wheelPixels = 2 * cellPixels;  // one notch: two rows, one move

  void report(const MouseReport& report);
  MouseState state();
  void setPosition(std::uint16_t x, std::uint16_t y);

 private:
  int x_ = 320, y_ = 100;
  int lastColumn_ = 0, lastRow_ = 0;  // 0 before the first report
  std::uint16_t held_ = 0;
  std::uint16_t latched_ = 0;
};

}  // namespace qv
