/*
 * Turns DOS clock readings into the values and text the menus show, and decides when the keyboard
 * has been idle long enough to blank the screen. A reader takes a start from idleStart and hands
 * it back to idleDelayPassed or idleDeadline, which measure it against a fresh clock reading. Both
 * read the delay from the settings on each call, so a changed setting counts at once. They must
 * agree on the moment the delay ends.
 */
#include "shell/date_time.h"

#include "settings/settings_tables.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr std::array<const char*, 12> monthTexts = {"January",   "February", "March",    "April",
                                                    "May",       "June",     "July",     "August",
                                                    "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> weekdayTexts = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};

// The name lookups return references, so the empty name has to outlive the call.
const std::string noName;

std::string twoDigits(unsigned value) { return padLeft(intToStr(static_cast<long>(value)), '0', 2); }

}  // namespace

std::int32_t secondsOfDay(std::uint16_t hour, std::uint16_t minute, std::uint16_t second) {
  return static_cast<std::int32_t>(hour) * 3600 + static_cast<std::int32_t>(minute) * 60 + second;
}

std::int32_t secondsBetween(std::int32_t start, std::int32_t now) { return now - start; }

// Hour 0 gives 12 am, 12 stays 12 pm, and 13 becomes 01 pm.
std::string formatTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second, std::uint16_t) {
  const char* half = "am";
  if (hour >= 12) {
    half = "pm";
    if (hour != 12) hour = static_cast<std::uint16_t>(hour - 12);
  } else if (hour == 0) {
    hour = 12;
  }
  return twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second) + " " + half;
}

DateTime::DateTime(Clock& clock, const SettingsTables& settings, std::function<bool()> timerArmed)
    : clock_(clock), settings_(settings), timerArmed_(std::move(timerArmed)) {
  buildCalendarNames();
}

void DateTime::buildCalendarNames() {
  // Shifted by one so that month and weekday numbers index directly; slot 0 stays empty.
  for (std::size_t i = 0; i < monthTexts.size(); ++i) monthNames_[i + 1] = monthTexts[i];
  for (std::size_t i = 0; i < weekdayTexts.size(); ++i) weekdayNames_[i + 1] = weekdayTexts[i];
}

const std::string& DateTime::monthName(int month) const {
  return month >= 1 && month <= 12 ? monthNames_[static_cast<std::size_t>(month)] : noName;
}

const std::string& DateTime::weekdayName(int weekday) const {
  return weekday >= 1 && weekday <= 7 ? weekdayNames_[static_cast<std::size_t>(weekday)] : noName;
}

ClockTime DateTime::getClockTime() {
  DosTime t = clock_.time();
  return {t.hour, t.minute, t.second, t.hundredths};
}

ClockDate DateTime::getClockDate() {
  DosDate d = clock_.date();
  ClockDate date;
  // 1987 splits into century 19 and year 87.
  date.century = static_cast<std::uint16_t>(d.year / 100);
  date.year = static_cast<std::uint16_t>(d.year % 100);
  date.month = d.month;
  date.day = d.day;
  date.weekday = static_cast<std::uint16_t>(d.weekday + 1);
  return date;
}

std::int32_t DateTime::idleStart() {
  ClockTime t = getClockTime();
  return secondsOfDay(t.hour, t.minute, t.second);
}

bool DateTime::idleDelayPassed(std::int32_t start) {
  // An empty timerArmed_ counts as not armed; calling it unchecked would throw.
  if (timerArmed_ && timerArmed_()) return false;
  std::int32_t delay = static_cast<std::int32_t>(settings_.numeric(1)) * 60;
  // Strictly greater: with a delay of 5 minutes, 300 seconds is not enough and 301 is.
  return secondsBetween(start, idleStart()) > delay;
}

Deadline DateTime::idleDeadline(std::int32_t start) {
  // While the timer is armed its own screen wakes the wait.
  if (timerArmed_ && timerArmed_()) return Deadline::none();
  ClockTime t = getClockTime();
  const std::int32_t now = secondsOfDay(t.hour, t.minute, t.second);
  // Past midnight the difference is negative until a reader notes a new start.
  if (secondsBetween(start, now) < 0) return Deadline::none();
  const std::int32_t delay = static_cast<std::int32_t>(settings_.numeric(1)) * 60;
  // The extra second matches the strict comparison in idleDelayPassed; without it the wait would
  // end one second early, with the test still false.
  const std::int32_t seconds = start + delay + 1 - now;
  if (seconds <= 0) return Deadline::in(0);
  // The hundredths already gone are taken off, so the wait ends as the second changes: start 1000,
  // delay 300 and now 1200.50 give 101 seconds, less 500 ms, so 100500 ms.
  return Deadline::in(static_cast<std::uint32_t>(seconds * 1000 - t.hundredths * 10));
}

std::string DateTime::formatDate(std::uint16_t century, std::uint16_t year, std::uint16_t month, std::uint16_t day,
                                 std::uint16_t weekday) const {
  // Padding the year keeps 2005, split into 20 and 5, from showing as 205.
  return head(weekdayName(weekday), 3) + ", " + twoDigits(day) + " " + head(monthName(month), 3) + ", " +
         intToStr(century) + twoDigits(year);
}

}  // namespace qv
