#pragma once
#include <cstdint>

#include "platform/clock.h"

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
  // Looks for a key every millisecond for up to `milliseconds`; true as soon as
  // one is waiting. A machine that can sleep until a key comes does so instead.
  virtual bool waitForKey(std::uint32_t milliseconds, Clock& clock) {
    for (std::uint32_t i = 0; i < milliseconds; ++i) {
      if (keyWaiting()) return true;
      clock.pause(1);
    }
    return keyWaiting();
  }
};

}  // namespace qv
