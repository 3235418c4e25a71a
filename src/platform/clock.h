#pragma once
#include <cstdint>

namespace qv {

struct DosDate {
  std::uint16_t year = 1980;  // full year
  std::uint8_t month = 1;     // 1..12
  std::uint8_t day = 1;       // 1..31
  std::uint8_t weekday = 2;   // 0 = Sunday .. 6 = Saturday
};

struct DosTime {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint8_t hundredths = 0;
};

// The DOS clock and a way to wait.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DosDate date() = 0;
  virtual DosTime time() = 0;
  // Waits; the host shows pending screen changes first.
  virtual void pause(std::uint32_t milliseconds) = 0;
};

}  // namespace qv
