#pragma once
#include <cstdint>

namespace qv {

struct MouseState {
  std::uint16_t buttons = 0;  // bit 0 left, bit 1 right
  std::uint16_t x = 0;        // pixels of a 640 x 200 screen
  std::uint16_t y = 0;
};

// The mouse driver.
class Mouse {
 public:
  virtual ~Mouse() = default;
  // Function 0: true when a mouse is present.
  virtual bool reset() = 0;
  // Function 3.
  virtual MouseState state() = 0;
  // Function 4.
  virtual void setPosition(std::uint16_t x, std::uint16_t y) = 0;
};

}  // namespace qv
