#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "platform/deadline.h"

namespace qv {

class Mouse;

// The BIOS keyboard: one byte at a time; an extended key is 0, then its scan code.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool keyWaiting() = 0;
  // Waits for a byte when none is waiting.
  virtual std::uint8_t readByte() = 0;
  // Empties the type-ahead buffer.
  virtual void flush() = 0;
  // Waits until a key is waiting or the deadline has come; with `mouse`, a
  // mouse event waiting ends the wait too. True when a key is waiting. This
  // looks every millisecond; a machine that can sleep until its input comes
  // does so instead, and an idle system costs it nothing.
  virtual bool waitForKey(Deadline deadline, Clock& clock, Mouse* mouse = nullptr);
};

}  // namespace qv
