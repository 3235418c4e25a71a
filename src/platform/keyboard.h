#pragma once
#include <cstdint>

namespace qv {

// The BIOS keyboard: one byte at a time; an extended key is 0, then its scan code.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool keyWaiting() = 0;
  // Waits for a byte when none is waiting.
  virtual std::uint8_t readByte() = 0;
  // Empties the type-ahead buffer.
  virtual void flush() = 0;
};

}  // namespace qv
