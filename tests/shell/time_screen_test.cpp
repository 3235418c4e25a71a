#include "shell/time_screen.h"

#include <gtest/gtest.h>

#include "screen/input_rig.h"
#include "text/text_helpers.h"

namespace qv::testing {
namespace {

constexpr int listWindow = 5;

struct TimeScreenTest : ::testing::Test {
  InputRig rig;
  int listClosings = 0;
  TimeScreen screen{
      rig.dateTime, rig.input, rig.kit.settings(), rig.kit.video(), rig.kit.windows(), rig.kit.mainScreen(), [this] {
        ++listClosings;
        rig.kit.windows().closeWindow(listWindow);
      }};

  void SetUp() override {
    SettingsTables& s = rig.kit.settings();
    ColourSet& c = s.colourSet(12);
    c.frameStyle = 2;
    c.frameFore = 15;
    c.frameBack = 1;
    c.barFore = 0;
    c.barBack = 7;
    c.accentFore = 14;
    c.bodyBack = 1;
    c.bodyFore = 7;
    s.colourSet(3).barFore = 0;
    s.colourSet(3).barBack = 3;
    // Frame along rows 20 and 22, inside columns 46 to 77.
    rig.kit.windows().defineWindow(12, 12, 44, 20, 80, 23);
    rig.kit.windows().defineWindow(listWindow, 12, 30, 8, 50, 21);
    rig.paintSomething();
    rig.kit.mainScreen().showHelpLine(1);
  }
};

TEST_F(TimeScreenTest, ShowsTimeAndDateAndIgnoresEverythingButF9) {
  rig.m.clock.set(1994, 1, 5, 13, 7, 30);
  rig.kit.windows().openWindow(listWindow);
  rig.m.input.type("\x1b\rC");
  rig.m.input.extended(scan::f1);
  // Nothing of these ends the screen: it still waits when the script runs out.
  EXPECT_THROW(screen.showTimeScreen(), ScriptExhausted);
  EXPECT_EQ(listClosings, 1);
  EXPECT_FALSE(rig.kit.windows().isOpen(listWindow));
  EXPECT_TRUE(rig.kit.windows().isOpen(12));

  EXPECT_EQ(rig.m.video.text(3, 25, 11), "F9=CONTINUE");
  EXPECT_EQ(rig.m.video.text(46, 20, 6), " Time ");
  EXPECT_EQ(rig.m.video.text(60, 20, 6), " Date ");
  EXPECT_EQ(rig.m.video.attr(46, 20), 0x70);
  // The divider at column 59 in the frame style of window 12.
  EXPECT_EQ(rig.m.video.character(59, 20), 0xC2);
  EXPECT_EQ(rig.m.video.character(59, 21), 0xB3);
  EXPECT_EQ(rig.m.video.character(59, 22), 0xC1);
  EXPECT_EQ(rig.m.video.attr(59, 21), 0x1F);

  EXPECT_EQ(rig.m.video.text(61, 21, 17), "Wed, 05 Jan, 1994");
  EXPECT_EQ(rig.m.video.attr(61, 21), 0x1E);
  // The clock went on while the screen waited: ten virtual minutes of polling.
  const std::string time = rig.m.video.text(47, 21, 11);
  EXPECT_EQ(time.substr(0, 3), "01:");
  EXPECT_EQ(time.substr(8), " pm");
  ClockTime now = rig.dateTime.getClockTime();
  EXPECT_EQ(time, formatTime(now.hour, now.minute, now.second, 0));
  EXPECT_GT(secondsOfDay(now.hour, now.minute, now.second), secondsOfDay(13, 7, 30));
}

TEST_F(TimeScreenTest, F9LeavesWithHelpLine1AndTheScreenBack) {
  rig.kit.windows().openWindow(listWindow);
  auto withList = rig.cells();
  rig.kit.windows().closeWindow(listWindow);
  auto without = rig.cells();
  rig.kit.windows().openWindow(listWindow);
  ASSERT_EQ(rig.cells(), withList);

  rig.m.input.type("\x1b\rC");
  rig.m.input.extended(scan::f9);
  screen.showTimeScreen();
  EXPECT_TRUE(rig.m.input.empty());
  EXPECT_FALSE(rig.kit.windows().isOpen(12));
  // The list window is gone too; help line 1 was shown over row 25 again.
  EXPECT_EQ(rig.cells(), without);
  EXPECT_EQ(rig.m.video.text(3, 25, 7), "F1=HELP");
}

}  // namespace
}  // namespace qv::testing
