/*
 * Checks the clock and date helpers: formatting, seconds of the day and the idle delay. The pure
 * functions are called directly, while the rest go through an InputRig whose scripted clock the
 * tests set and advance.
 */
#include "shell/date_time.h"

#include <gtest/gtest.h>

#include "screen/input_rig.h"

namespace qv::testing {
namespace {

// Hours 0 and 12 both show as 12, and 13 becomes 01. Hundredths are dropped, not rounded:
// 23:59:59.99 stays at 59 seconds.
TEST(DateTime, FormatTimeIsTwelveHourWithoutHundredths) {
  struct Case {
    std::uint16_t hour, minute, second, hundredths;
    const char* text;
  };
  for (Case c :
       {Case{23, 59, 59, 99, "11:59:59 pm"}, Case{0, 0, 0, 0, "12:00:00 am"}, Case{0, 5, 9, 50, "12:05:09 am"},
        Case{12, 0, 0, 0, "12:00:00 pm"}, Case{13, 7, 30, 0, "01:07:30 pm"}, Case{11, 59, 59, 0, "11:59:59 am"}}) {
    EXPECT_EQ(formatTime(c.hour, c.minute, c.second, c.hundredths), c.text);
  }
}

TEST(DateTime, SecondsOfTheDay) {
  EXPECT_EQ(secondsOfDay(23, 59, 59), 86399);
  EXPECT_EQ(secondsOfDay(18, 12, 16), 65536);  // beyond 16 bits
  EXPECT_EQ(secondsOfDay(0, 0, 0), 0);
  // The result is second minus first, 1800 - 86280, and is not wrapped at midnight.
  EXPECT_EQ(secondsBetween(secondsOfDay(23, 58, 0), secondsOfDay(0, 30, 0)), -84480);
}

// Century and year are separate numbers, 1994 being 19 and 94, and weekdays count from 1 for
// Sunday to 7 for Saturday.
TEST(DateTime, ReadsTheDosClockAndFormatsTheDate) {
  struct Case {
    int year, month, day;
    ClockDate expected;
    const char* text;
  };
  const Case cases[] = {
      {1994, 1, 5, {19, 94, 1, 5, 4}, "Wed, 05 Jan, 1994"},
      {2000, 1, 1, {20, 0, 1, 1, 7}, "Sat, 01 Jan, 2000"},
      {2009, 12, 27, {20, 9, 12, 27, 1}, "Sun, 27 Dec, 2009"},
  };
  for (const Case& c : cases) {
    InputRig rig;
    rig.m.clock.set(c.year, c.month, c.day, 18, 12, 16);
    ClockDate d = rig.dateTime.getClockDate();
    EXPECT_EQ(d.century, c.expected.century);
    EXPECT_EQ(d.year, c.expected.year);
    EXPECT_EQ(d.month, c.expected.month);
    EXPECT_EQ(d.day, c.expected.day);
    EXPECT_EQ(d.weekday, c.expected.weekday);
    EXPECT_EQ(rig.dateTime.formatDate(d.century, d.year, d.month, d.day, d.weekday), c.text);
    ClockTime t = rig.dateTime.getClockTime();
    EXPECT_EQ(secondsOfDay(t.hour, t.minute, t.second), 65536);
  }
}

TEST(DateTime, NamesOutsideTheTablesAreEmpty) {
  InputRig rig;
  EXPECT_EQ(rig.dateTime.monthName(9), "September");
  EXPECT_EQ(rig.dateTime.weekdayName(4), "Wednesday");
  // Month 13 and weekday 0 have no name, yet the commas and blanks around them stay.
  EXPECT_EQ(rig.dateTime.formatDate(19, 94, 13, 5, 0), ", 05 , 1994");
  EXPECT_EQ(rig.dateTime.monthName(0), "");
}

TEST(DateTime, IdleDelayPassesAtTheFirstReadingBeyondIt) {
  InputRig rig;
  // Numeric 1 is the delay in minutes. At exactly 300 seconds it has not passed; at 301 it has.
  rig.kit.settings().setNumeric(1, 5);
  std::int32_t start = rig.dateTime.idleStart();
  rig.m.clock.advance(300000);
  EXPECT_FALSE(rig.dateTime.idleDelayPassed(start));
  rig.m.clock.advance(1000);
  EXPECT_TRUE(rig.dateTime.idleDelayPassed(start));
  // While timerArmed is set the delay does not pass, even an hour later.
  rig.timerArmed = true;
  rig.m.clock.advance(3600000);
  EXPECT_FALSE(rig.dateTime.idleDelayPassed(start));
}

// From 23:58 to 00:30 the difference is -84480 seconds, which stays below the 120 of the delay
// although 32 minutes went by.
TEST(DateTime, IdleDelayDoesNotPassAcrossMidnight) {
  InputRig rig;
  rig.kit.settings().setNumeric(1, 2);
  rig.m.clock.setTime(23, 58, 0);
  std::int32_t start = rig.dateTime.idleStart();
  rig.m.clock.advance(32 * 60000);  // 00:30 the next day
  EXPECT_EQ(rig.dateTime.getClockDate().day, 6);
  EXPECT_FALSE(rig.dateTime.idleDelayPassed(start));
}

}  // namespace
}  // namespace qv::testing
