/*
 * Lets scripted idle time pass until the screen blanker starts and checks its timing, the moving
 * message and the return of the screen. The blanker runs inside readKey() or readEvent(), so each
 * test queues idle time and then the input that ends it. After readKey() the blank screen is still
 * up and can be examined, and the next read restores it. The times noted by the fixture serve as
 * the count of animation steps.
 */
#include "screen/screen_blanker.h"

#include <gtest/gtest.h>

#include "screen/input_rig.h"

namespace qv::testing {
namespace {

constexpr std::uint64_t twoMinutes = 120000;

// Rows that hold anything but blanks.
std::vector<int> writtenRows(const InputRig& rig) {
  // Looks at characters alone, so a row of blanks counts as empty whatever its colours.
  std::vector<int> rows;
  for (int r = 1; r <= 25; ++r)
    if (!rig.rowBlank(r)) rows.push_back(r);
  return rows;
}

struct BlankerTest : ::testing::Test {
  InputRig rig;
  std::vector<std::uint64_t> stepTimes;  // when each step clears the screen

  void SetUp() override {
    // Numeric setting 1 is the delay in minutes; it must match twoMinutes, from which the tests
    // work out their idle times.
    rig.kit.settings().setNumeric(1, 2);
    rig.paintSomething();
    rig.clock.onPause = [this](std::uint32_t ms) {
      // A 20 ms pause marks one animation step, so the length of stepTimes is the number of steps.
      if (ms == 20) stepTimes.push_back(rig.m.clock.elapsedMilliseconds());
    };
  }
};

TEST_F(BlankerTest, StartsAfterTheDelayInsideReadKeyWhichDropsTheKey) {
  auto before = rig.cells();
  rig.m.input.idle(twoMinutes + 1500);
  rig.m.input.type("xy");

  EXPECT_EQ(rig.input.readKey(), 0);
  ASSERT_FALSE(stepTimes.empty());
  // More than two minutes: the first reading past 120 seconds.
  EXPECT_GE(stepTimes.front(), 121000u);
  EXPECT_LT(stepTimes.front(), 121100u);
  EXPECT_TRUE(rig.blanker.blanking());
  // Switches 3 and 4, which the rig turns on, are off while the screen is blank.
  EXPECT_FALSE(rig.kit.settings().switchOn(3));
  EXPECT_FALSE(rig.kit.settings().switchOn(4));
  // The screen is cleared and the message shows on row 6, centred.
  EXPECT_EQ(writtenRows(rig), std::vector<int>{6});
  EXPECT_EQ(rig.m.video.text(34, 6, 12), "Gone fishing");
  EXPECT_EQ(rig.m.video.attr(34, 6), InputRig::blankerAttr);
  EXPECT_EQ(rig.m.video.attr(33, 6), 0x07);

  // The next read puts the screen back and takes the next key.
  EXPECT_EQ(rig.input.readKey(), 'y');
  EXPECT_FALSE(rig.blanker.blanking());
  EXPECT_EQ(rig.cells(), before);
}

TEST_F(BlankerTest, AFieldsCaretIsHiddenWhileBlankingAndBackInItsPlaceAfter) {
  rig.kit.video().moveCursor(30, 12);
  rig.kit.video().showCursor(true);
  rig.m.input.idle(twoMinutes + 1500);
  rig.m.input.type("xy");

  EXPECT_EQ(rig.input.readKey(), 0);
  EXPECT_FALSE(rig.m.video.cursorShown());
  EXPECT_EQ(rig.input.readKey(), 'y');
  EXPECT_TRUE(rig.m.video.cursorShown());
  int column = 0, row = 0;
  rig.m.video.cursor(column, row);
  EXPECT_EQ(column, 30);
  EXPECT_EQ(row, 12);
}

TEST_F(BlankerTest, InsideReadEventTheKeyComesThroughOnARestoredScreen) {
  auto before = rig.cells();
  rig.m.input.idle(twoMinutes + 1500);
  rig.m.input.extended(scan::f1);

  // Unlike readKey(), readEvent() hands on the key that ended the blanking, and the screen is back
  // before it returns.
  EXPECT_EQ(rig.input.readEvent(), scan::f1);
  EXPECT_FALSE(stepTimes.empty());
  EXPECT_FALSE(rig.blanker.blanking());
  EXPECT_EQ(rig.cells(), before);
}

TEST_F(BlankerTest, AClickAfterTheAnimationOnlyEndsItAndTheOthersOnTheBlankScreenAreDropped) {
  auto before = rig.cells();
  // With no extra wait between steps, the 65001 steps of about 20 ms take some 22 minutes, well
  // inside the 30 given.
  rig.kit.settings().setNumeric(2, 0);
  // Long enough for the animation to run out, so the event reader's loop sees the mouse.
  rig.m.input.idle(twoMinutes + 30 * 60000);
  rig.m.input.click(40, 12);
  rig.m.input.click(10, 5);
  rig.m.input.type("z");
  // The first click is reported as blankerEnded and the screen stays blank. The next call restores
  // it, drops the click at 10,5 and returns the 'z'.
  EXPECT_EQ(rig.input.readEvent(), event::blankerEnded);
  EXPECT_TRUE(rig.blanker.blanking());
  EXPECT_EQ(rig.input.readEvent(), 'z');
  EXPECT_FALSE(rig.blanker.blanking());
  EXPECT_EQ(rig.cells(), before);
}

TEST_F(BlankerTest, TheMessageMovesDownARowAtEachStep) {
  struct StepCase {
    std::int16_t interval;
    std::uint64_t minGap, maxGap;
  };
  // Setting 2 = 0 moves every 20 ms or so; 1 waits 980 pauses of 1 ms.
  for (StepCase c : {StepCase{0, 20, 30}, StepCase{1, 980, 2100}}) {
    SCOPED_TRACE(c.interval);
    rig.kit.settings().setNumeric(2, c.interval);
    stepTimes.clear();
    // The delay uses up about 121 of the 127 seconds; the 6 left hold at least three steps even at
    // the longest gap of 2100 ms.
    rig.m.input.idle(twoMinutes + 7000);
    rig.m.input.type("x");
    EXPECT_EQ(rig.input.readKey(), 0);
    ASSERT_GE(stepTimes.size(), 3u);
    for (std::size_t i = 1; i < stepTimes.size(); ++i) {
      EXPECT_GE(stepTimes[i] - stepTimes[i - 1], c.minGap);
      EXPECT_LE(stepTimes[i] - stepTimes[i - 1], c.maxGap);
    }
    // Each step clears the screen first, so only the last row shows. The row runs from 5 to 22:
    // step 1 gives 6, step 17 gives 22 and step 18 gives 5.
    const int row = static_cast<int>(stepTimes.size() % 18) + 5;
    EXPECT_EQ(writtenRows(rig), std::vector<int>{row});
    EXPECT_EQ(rig.m.video.text(34, row, 12), "Gone fishing");
    // Ends the blanking, so the next interval starts from a normal screen.
    rig.m.input.type("y");
    EXPECT_EQ(rig.input.readKey(), 'y');
  }
}

TEST_F(BlankerTest, AfterTheLastStepTheMessageBlinksOnRow12) {
  rig.kit.settings().setNumeric(2, 0);
  rig.m.input.idle(twoMinutes + 30 * 60000);
  rig.m.input.type("x");
  EXPECT_EQ(rig.input.readKey(), 0);
  // 65001 mod 18 is 3, so the last step writes row 8. The blinking message is added without
  // clearing, which is why both rows remain.
  EXPECT_EQ(stepTimes.size(), 65001u);
  // Step 65001 wrote row (65001 mod 18) + 5; the last write is row 12, blinking.
  EXPECT_EQ(writtenRows(rig), (std::vector<int>{8, 12}));
  EXPECT_EQ(rig.m.video.text(34, 12, 12), "Gone fishing");
  EXPECT_EQ(rig.m.video.attr(34, 12), InputRig::blankerAttr | 0x80);
  EXPECT_EQ(rig.m.video.attr(34, 8), InputRig::blankerAttr);
}

TEST_F(BlankerTest, AMessageWithoutRoomToCentreStaysOnTheScreen) {
  struct LengthCase {
    std::size_t length;
    int column;
  };
  // The columns follow 40 minus half the length, but at least 1: 78 and 79 both give 40 - 39 = 1,
  // and 80 would give 0.
  for (LengthCase c : {LengthCase{0, 40}, LengthCase{78, 1}, LengthCase{79, 1}, LengthCase{80, 1}}) {
    SCOPED_TRACE(c.length);
    std::string message(c.length, 'M');
    rig.kit.settings().setString(1, message);
    rig.m.input.idle(twoMinutes + 1500);
    rig.m.input.type("x");
    EXPECT_EQ(rig.input.readKey(), 0);
    EXPECT_EQ(rig.m.video.text(c.column, 6, static_cast<int>(c.length)), message);
    EXPECT_TRUE(rig.rowBlank(5));
    EXPECT_EQ(writtenRows(rig), c.length ? std::vector<int>{6} : std::vector<int>{});
    rig.m.input.type("y");
    EXPECT_EQ(rig.input.readKey(), 'y');
  }
}

TEST_F(BlankerTest, NeverStartsWhileTheCommandTimerIsArmed) {
  // The rig hands the blanker a function that reads this field, so setting it after construction
  // takes effect. The idle time is three times the delay.
  rig.timerArmed = true;
  rig.m.input.idle(3 * twoMinutes);
  rig.m.input.type("x");
  EXPECT_EQ(rig.input.readKey(), 'x');
  EXPECT_TRUE(stepTimes.empty());
}

}  // namespace
}  // namespace qv::testing
