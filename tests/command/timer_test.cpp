/*
 * Runs command strings holding a [T] line through the translation on a scripted machine, and
 * checks when the batch goes on and which keys abandon it. A test sets the start time, lines up
 * idle stretches and key presses, and only then starts the translation, which uses up that script
 * as it waits. The virtual clock afterwards tells when the wait ended, and the outcome flag tells
 * whether it ran out or was cancelled. The last test goes through the whole program instead, to
 * see the menus return.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "command/command_rig.h"
#include "command/timer_codes.h"
#include "platform/testing/scripted_machine.h"
#include "settings/initialization_file.h"
#include "shell/system.h"
#include "support/supplied_files.h"

namespace qv {
namespace {

using testing::cmds;

// Milliseconds, the unit the scripted keyboard idles in: one idle minute takes the clock from
// 22:00 to 22:01.
constexpr std::uint64_t minute = 60 * 1000;
constexpr std::uint64_t hour = 60 * minute;
constexpr int esc = 27;

// The virtual clock as "mm/dd/yy hh:mm:ss".
std::string clockShows(testing::VirtualClock& clock) {
  const DosDate d = clock.date();
  const DosTime t = clock.time();
  char text[32];
  // Every field has two digits, so the first 14 characters, as in "05/14/94 22:01", are the time
  // to the minute. Tests that cut the text there depend on this width.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", d.month, d.day, d.year % 100, t.hour, t.minute,
                t.second);
  return text;
}

struct TimerRig : testing::CommandRig {
  // Year and seconds are fixed, so a wait from the default start of 05/14/94 22:00 ends on the
  // exact second the [T] line names.
  explicit TimerRig(int month = 5, int day = 14, int hh = 22, int mm = 0) { m.clock.set(1994, month, day, hh, mm, 0); }
};

TEST(CommandTimer, StartsWhenBothTheDateAndTheTimeHaveBeenReached) {
  const struct {
    const char* startedAt;
    const char* line;
    const char* startsAt;
  } cases[] = {
      {"05/14/94 22:00", "[T] 23:30:00", "05/14/94 23:30:00"},
      {"05/14/94 23:45", "[T] 23:30:00", "05/14/94 23:45:00"},  // passed today: at once
      {"05/14/94 22:00", "[T] 06:00:00 05/15/94", "05/15/94 06:00:00"},
      // A date passed with the time of day still to come waits for that time.
      {"05/16/94 05:00", "[T] 06:00:00 05/15/94", "05/16/94 06:00:00"},
      {"05/16/94 07:00", "[T] 06:00:00 05/15/94", "05/16/94 07:00:00"},
      {"05/14/94 10:00", "[T] 11.30.00", "05/14/94 11:30:00"},  // any separators
      {"05/14/94 10:00", "[T] now", "05/14/94 10:00:00"},       // not a number: midnight, passed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.startedAt) + " " + c.line);
    int month, day, year, hh, mm;
    // The year is read only to get past it: the rig starts in 1994 whatever a case says, so new
    // cases must stay in that year.
    ASSERT_EQ(std::sscanf(c.startedAt, "%d/%d/%d %d:%d", &month, &day, &year, &hh, &mm), 5);
    TimerRig rig(month, day, hh, mm);
    // Must outlast the longest wait of the table, the eight hours from 22:00 to 06:00 the next
    // day.
    rig.m.input.idle(24 * hour);  // nobody at the keyboard
    EXPECT_EQ(rig.translate(cmds({c.line, "ECHO go"})), "@ECHO go\r\n");
    EXPECT_FALSE(rig.outcome.translationCancelled);
    EXPECT_EQ(clockShows(rig.m.clock), c.startsAt);
    EXPECT_FALSE(rig.interpreter.timerArmed());
  }
}

TEST(CommandTimer, ASecondTimerWaitsAfresh) {
  TimerRig rig;
  // Both waits draw on this one idle stretch: ten minutes up to 22:10, then ten more up to 22:20.
  rig.m.input.idle(24 * hour);
  EXPECT_EQ(rig.translate(cmds({"[T] 22:10:00", "ECHO a", "[T] 22:20:00", "ECHO b"})), "@ECHO a\r\n@ECHO b\r\n");
  EXPECT_EQ(clockShows(rig.m.clock), "05/14/94 22:20:00");
}

// The glyph is a string because a box-drawing character takes several bytes in UTF-8, which the
// repeating constructor of std::string cannot take.
std::string repeated(const std::string& glyph, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += glyph;
  return s;
}

TEST(CommandTimer, WaitsOnABlackScreenWithTheBlinkingBoxAndPutsTheScreenBack) {
  TimerRig rig;
  rig.kit.mainScreen().paintMainScreen("Title");
  const auto before = rig.m.video.cells();
  std::string screen;
  std::uint8_t boxAttr = 0, activatedAttr = 0, startAttr = 0;
  bool armed = false;
  // The screen has to be copied from inside the wait, since the main screen is back once the
  // translation returns. The "x" typed after a minute is what gives a key read to copy it at.
  rig.m.input.onKeyRead = [&] {
    screen = rig.m.video.screen();
    boxAttr = rig.m.video.attr(27, 18);
    activatedAttr = rig.m.video.attr(29, 19);
    startAttr = rig.m.video.attr(29, 21);
    armed = rig.interpreter.timerArmed();
  };
  rig.m.input.idle(minute);
  rig.m.input.type("x");
  rig.m.input.idle(24 * hour);
  rig.translate(cmds({"[T] 23:30:00"}));

  // The box is 28 columns wide, 26 and two corners, so 26 blanks on either side fill the 80. It
  // starts at column 27, which puts the first letter of its texts at column 29, where the
  // attributes are read.
  const std::string line = repeated("─", 26), side(26, ' ');
  const std::string box[] = {"┌" + line + "┐", "│ Command Timer Activated! │", "├" + line + "┤",
                             "│ Start: 23:30:00 05/14/94 │", "└" + line + "┘"};
  std::string expected;
  for (int row = 1; row <= 25; ++row)
    expected += (row >= 18 && row <= 22 ? side + box[row - 18] + side : std::string(80, ' ')) + "\n";
  EXPECT_EQ(screen, expected);
  const ColourSet& texts = rig.kit.windows().colourSetOfWindow(window::blankerText);
  // Bit 0x80 of a text attribute is the blink bit: 0x87 is colour 7 on black, blinking. The two
  // below add the same bit to a foreground colour alone, so their background is black too.
  EXPECT_EQ(boxAttr, 0x87);
  EXPECT_EQ(activatedAttr, texts.accentFore + 0x80);
  EXPECT_EQ(startAttr, texts.noticeFore + 0x80);
  EXPECT_TRUE(armed);
  EXPECT_EQ(rig.m.video.cells(), before);
}

// Keys typed a minute into the wait, then nobody at the keyboard.
void typeDuringTheWait(TimerRig& rig, const std::vector<int>& keys) {
  rig.m.input.idle(minute);
  rig.keys(keys);
  // Lets the timer run out when the keys do not cancel it; a cancelled wait leaves this stretch
  // unused.
  rig.m.input.idle(24 * hour);
}

TEST(CommandTimer, CancelSequenceInEitherCaseAfterAWrongKeyAbandonsTheTranslation) {
  const std::vector<int> attempts[] = {
      {esc, 'x', esc, 's', 'T', 'o', 'P', esc},  // a wrong second key drops the attempt
      // The key that breaks an attempt may begin the next one: an Escape too
      // many, or the last Escape of a mistyped word.
      {esc, esc, 'S', 'T', 'O', 'P', esc},
      {esc, 'S', 'T', 'O', 'X', esc, esc, 'S', 'T', 'O', 'P', esc},
  };
  for (const auto& keys : attempts) {
    // The attempts have 8, 7 and 12 keys, so the length is enough to name the one that failed.
    SCOPED_TRACE(keys.size());
    TimerRig rig;
    typeDuringTheWait(rig, keys);
    EXPECT_EQ(rig.translate(cmds({"[T] 23:30:00", "ECHO never"})), "<none>");
    EXPECT_TRUE(rig.outcome.translationCancelled);
    // Still 22:01, the minute the keys were typed in: the cancel acts at once and does not wait
    // for 23:30.
    EXPECT_EQ(clockShows(rig.m.clock).substr(0, 14), "05/14/94 22:01");
    EXPECT_FALSE(rig.interpreter.timerArmed());
  }
}

TEST(CommandTimer, KeysBesideTheSequenceDoNotCancel) {
  TimerRig rig;
  // The X breaks the first attempt and the second P the next, as an Escape was due there. The
  // Escape after it begins a third, which the extended key, 0 and a scan code, breaks.
  typeDuringTheWait(rig, {esc, 'S', 'T', 'O', 'X', esc, 'S', 'T', 'O', 'P', 'P', esc, 0, 59});
  EXPECT_EQ(rig.translate(cmds({"[T] 23:30:00", "ECHO go"})), "@ECHO go\r\n");
  EXPECT_FALSE(rig.outcome.translationCancelled);
}

TEST(CommandTimer, LinesBeforeTheCancelKeepTheBatch) {
  TimerRig rig;
  typeDuringTheWait(rig, {esc, 'S', 'T', 'O', 'P', esc});
  // Compare a cancelled timer on the first line, which leaves no batch at all: here the line
  // written before the wait stays, and only what follows the timer is dropped.
  EXPECT_EQ(rig.translate(cmds({"ECHO before", "[T] 23:30:00", "ECHO never"})), "@ECHO before\r\n");
  EXPECT_TRUE(rig.outcome.translationCancelled);
}

TEST(CommandTimer, ASequenceHalfTypedDoesNotHoldTheTimerBack) {
  TimerRig rig;
  typeDuringTheWait(rig, {esc, 'S', 'T'});
  EXPECT_EQ(rig.translate(cmds({"[T] 23:30:00", "ECHO go"})), "@ECHO go\r\n");
  EXPECT_EQ(clockShows(rig.m.clock), "05/14/94 23:30:00");
}

TEST(CommandTimer, TheCancelWordIsStringSetting4) {
  const struct {
    const char* setting;
    std::vector<int> keys;
    bool cancels;
  } cases[] = {
      {"HALT", {esc, 'h', 'a', 'L', 't', esc}, true},
      {"HALT", {esc, 'S', 'T', 'O', 'P', esc}, false},
      {"  halt  ", {esc, 'H', 'A', 'L', 'T', esc}, true},  // blanks around the word are no keys
      {"", {esc, 's', 't', 'o', 'p', esc}, true},          // an older settings file has none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    TimerRig rig;
    // Has to be set before the translation starts. The word replaces the usual one instead of
    // joining it, so STOP does nothing while HALT is set.
    rig.kit.settings().setString(setting::timerCancelWord, c.setting);
    typeDuringTheWait(rig, c.keys);
    rig.translate(cmds({"[T] 23:30:00", "ECHO go"}));
    EXPECT_EQ(rig.outcome.translationCancelled, c.cancels);
  }
}

TEST(CommandTimer, SuppliedSettingsHoldTheCancelWord) {
  for (const char* name : {"QVC.INI", "QVM.INI"}) {
    TimerRig rig;
    SettingsTables tables;
    readInitializationFile(name, tables, rig.m.disk, rig.kit);
    // Compared with the constant and not with a literal, so that the supplied files and the
    // default in the code cannot drift apart.
    EXPECT_EQ(tables.string(setting::timerCancelWord), TimerCodes::defaultCancelWord) << name;
  }
}

TEST(CommandTimer, KeysOfABLineReplaceTheSequenceForThatCommandStringOnly) {
  TimerRig rig;
  // The word no longer cancels; "x" is not the "X" the line names; the six keys do.
  rig.m.input.idle(minute);
  rig.keys({esc, 'S', 'T', 'O', 'P', esc, esc, 'x', esc, 'X', 'y', 'z', 13, esc});
  // The [B] line gives its keys as decimal character codes: Esc, X, y, z, Enter, Esc.
  EXPECT_EQ(rig.translate(cmds({"[B]  027 088 121 122 013 027", "[T] 23:30:00", "ECHO never"})), "<none>");
  EXPECT_TRUE(rig.outcome.translationCancelled);
  // No idle stretch follows the keys here, so an empty script shows that the cancel came with the
  // very last key.
  EXPECT_TRUE(rig.m.input.empty());
  EXPECT_EQ(clockShows(rig.m.clock).substr(0, 14), "05/14/94 22:01");

  // The next command string has the word again.
  rig.m.input.idle(minute);
  // The same rig goes on at 22:01, still ahead of 23:30, so the second timer really waits and the
  // keys reach it.
  rig.keys({esc, 'S', 'T', 'O', 'P', esc});
  rig.translate(cmds({"[T] 23:30:00", "ECHO never"}));
  EXPECT_TRUE(rig.outcome.translationCancelled);
}

// The menus after a cancelled timer, and the run goes on until the user leaves.
TEST(CommandTimer, CancelBringsTheMenusBack) {
  testing::ScriptedMachine m;
  testing::installSuppliedFiles(*m.ownDirectory);
  testing::setSwitch(*m.ownDirectory, 8, false);
  m.clock.set(1994, 5, 14, 22, 0, 0);
  testing::writeOptionFile(*m.ownDirectory, 1, 1, {{1, 1, "Later", cmds({"[T] 23:30:00", "ECHO never"})}});
  testing::writeBoxFile(*m.ownDirectory, 1, 1, {1});
  m.input.idle(1);
  m.input.byte(13);
  m.input.idle(minute);
  for (int k : {esc, int{'S'}, int{'T'}, int{'O'}, int{'P'}, esc}) m.input.byte(static_cast<std::uint8_t>(k));
  m.input.idle(1);
  m.input.byte(esc);  // leaving, from the menus
  m.input.type("y");
  EXPECT_EQ(runSystem(m.machine(), {"L011101"}).exitCode, 0);
  // The closing Esc and "y" were read as well, which they can be only if the program went on after
  // the cancel.
  EXPECT_TRUE(m.input.empty());
  EXPECT_FALSE(m.ownDirectory->exists("QVEXEC.BAT"));
  EXPECT_EQ(clockShows(m.clock).substr(0, 14), "05/14/94 22:01");
}

}  // namespace
}  // namespace qv
