#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "screen/keyboard_input.h"

namespace qv {

class SettingsTables;

// The clock as DOS reports the time of day.
struct ClockTime {
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t hundredths = 0;
};

// The date split the way the system shows and compares it.
struct ClockDate {
  std::uint16_t century = 19;
  std::uint16_t year = 80;  // within the century
  std::uint16_t month = 1;
  std::uint16_t day = 1;
  std::uint16_t weekday = 1;  // 1 = Sunday
};

std::int32_t secondsOfDay(std::uint16_t hour, std::uint16_t minute, std::uint16_t second);
std::int32_t secondsBetween(std::int32_t start, std::int32_t now);
// "hh:mm:ss am" in 12-hour form; the hundredths are not shown.
std::string formatTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second, std::uint16_t hundredths);

// The clock services: reading the DOS clock, the names of months and weekdays,
// and the idle test the key readers ask before they blank the screen.
class DateTime : public IdleWatch {
 public:
  // `timerArmed` tells whether the command language's timer waits; the blanker
  // must not come up over the timer screen.
  DateTime(Clock& clock, const SettingsTables& settings, std::function<bool()> timerArmed);

  void buildCalendarNames();
  // Index 1 to 12 and 1 to 7; anything else gives an empty name.
  const std::string& monthName(int month) const;
  const std::string& weekdayName(int weekday) const;

  ClockTime getClockTime();
  ClockDate getClockDate();

  // IdleWatch
  std::int32_t idleStart() override;
  bool idleDelayPassed(std::int32_t start) override;
  Deadline idleDeadline(std::int32_t start) override;

  // "Www, dd Mmm, ccyy".
  std::string formatDate(std::uint16_t century, std::uint16_t year, std::uint16_t month, std::uint16_t day,
                         std::uint16_t weekday) const;

 private:
  Clock& clock_;
  const SettingsTables& settings_;
  std::function<bool()> timerArmed_;
  std::array<std::string, 13> monthNames_{};
  std::array<std::string, 8> weekdayNames_{};
};

}  // namespace qv
