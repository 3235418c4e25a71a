#pragma once
#include <cstdint>

namespace qv {

struct DosVersionNumber {
  std::uint8_t major = 5;
  std::uint8_t minor = 0;
};

// DOS services that are neither files nor the clock.
class Dos {
 public:
  virtual ~Dos() = default;
  virtual DosVersionNumber version() = 0;  // function 30h
  // Points Ctrl-Break at a handler that does nothing / puts the old one back.
  virtual void disableBreak() = 0;
  virtual void restoreBreak() = 0;
};

}  // namespace qv
