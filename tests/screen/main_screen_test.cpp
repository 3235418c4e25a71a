/*
 * Paints the main screen, help lines and mode labels on a scripted machine, then reads characters
 * and attributes back from its video memory. The fixture fills the colour sets and defines windows
 * 1 to 3 before a test body runs, and the painting takes its colours from those tables. An
 * expected attribute is therefore a background times 16 plus a foreground, both from one colour
 * set.
 */
#include "screen/main_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::ScriptedMachine;

class MainScreenTest : public ::testing::Test {
 protected:
  MainScreenTest() {
    ColourSet& desk = settings.colourSet(1);
    desk = {};
    desk.accentFore = 0;
    desk.accentBack = 3;
    desk.barFore = 1;
    desk.barBack = 7;
    desk.noticeFore = 4;
    desk.noticeBack = 7;
    desk.fillFore = 9;
    desk.fillBack = 1;
    desk.fillChar = 176;
    // Sets 2, 3 and 14 colour the other parts: 1 on 3 gives the 0x31 right of the title, 1 on 2
    // the 0x21 of row 24, 0 on 6 the 0x60 of the help line, and 14 on 4 the 0x4E of a mode label.
    settings.colourSet(2).bodyFore = 1;
    settings.colourSet(2).bodyBack = 3;
    settings.colourSet(3).bodyFore = 1;
    settings.colourSet(3).bodyBack = 2;
    settings.colourSet(3).barFore = 0;
    settings.colourSet(3).barBack = 6;
    settings.colourSet(3).accentFore = 14;
    settings.colourSet(14).barFore = 14;
    settings.colourSet(14).barBack = 4;
    windows.defineWindow(1, 1, 1, 1, 80, 25);
    windows.defineWindow(2, 2, 1, 1, 80, 3);
    windows.defineWindow(3, 3, 1, 24, 80, 25);
  }

  ScriptedMachine machine;
  VideoKit video{machine.video, machine.video};
  SettingsTables settings;
  MemoryBudget memory;
  Windows windows{video, settings, memory, machine.clock};
  MainScreen screen{video, windows, settings};
};

TEST_F(MainScreenTest, PaintsBandsDesktopTitleAndHelpLine) {
  screen.paintMainScreen("Main Menus");
  auto& v = machine.video;
  // The title is centred in 55 columns: its 10 characters leave 45 blanks, 22 before and 23 after,
  // so the odd blank goes to the right.
  EXPECT_EQ(v.text(1, 1, 55), std::string(22, ' ') + "Main Menus" + std::string(23, ' '));
  EXPECT_EQ(v.attr(1, 1), 0x30);
  EXPECT_EQ(v.attr(55, 1), 0x30);
  EXPECT_EQ(v.attr(56, 1), 0x31);
  EXPECT_EQ(v.text(56, 1, 25), std::string(25, ' '));
  EXPECT_EQ(v.rowBytes(2), std::string(80, ' '));
  EXPECT_EQ(v.rowBytes(3), std::string(80, '\xDC'));
  EXPECT_EQ(v.attr(80, 3), 0x31);
  EXPECT_EQ(v.rowBytes(4), std::string(80, ' '));
  EXPECT_EQ(v.attr(1, 4), 0x71);
  for (int row = 5; row <= 22; ++row) {
    EXPECT_EQ(v.rowBytes(row), std::string(80, '\xB0'));
    EXPECT_EQ(v.attr(40, row), 0x19);
  }
  EXPECT_EQ(v.rowBytes(23), std::string(80, ' '));
  EXPECT_EQ(v.attr(80, 23), 0x74);
  EXPECT_EQ(v.rowBytes(24), std::string(80, '\xDF')) << "switch 10 off: no figure";
  EXPECT_EQ(v.attr(1, 24), 0x21);
  EXPECT_EQ(v.row(25), "  F1=HELP  F2=EDIT  F3=USER  F4/F5  F6=DOS  F7=JUMP  F8=TOOLS  F10=MENU  <ESC>  ");
  EXPECT_EQ(v.attr(1, 25), 0x60);
  EXPECT_EQ(v.attr(80, 25), 0x60);
}

TEST_F(MainScreenTest, AnEmptyTitleIs55BlanksAndTheFreeMemoryShowsWithSwitch10) {
  settings.setSwitch(10, true);
  screen.paintMainScreen("");
  EXPECT_EQ(machine.video.text(1, 1, 55), std::string(55, ' '));
  // The figure takes nine columns (three blanks, five digits, one blank), which leaves 71 half
  // blocks to fill the row.
  EXPECT_EQ(
      machine.video.row(24), "   65536 " + [] {
        std::string s;
        for (int i = 0; i < 71; ++i) s += "▀";
        return s;
      }());
  EXPECT_EQ(machine.video.attr(1, 24), 0x2E);
}

TEST_F(MainScreenTest, HelpLinesAndModeLabels) {
  screen.showHelpLine(7);
  EXPECT_EQ(machine.video.row(25), "  F9=CONTINUE" + std::string(67, ' '));
  EXPECT_EQ(machine.video.attr(1, 25), 0x60);
  // A number without a help text blanks the row, so the previous line does not stay behind.
  for (int n : {0, 9, -3}) {
    screen.showHelpLine(n);
    EXPECT_EQ(machine.video.row(25), std::string(80, ' '));
  }

  screen.showModeLabel(5);
  EXPECT_EQ(machine.video.text(71, 1, 10), "  LogON   ");
  EXPECT_EQ(machine.video.attr(71, 1), 0x4E);
  EXPECT_EQ(machine.video.attr(80, 1), 0x4E);
  screen.showModeLabel(10);
  EXPECT_EQ(machine.video.text(71, 1, 10), "  SELECT  ");
  const auto before = machine.video.cells();
  // Unlike the help line, a label number outside the table leaves the old label standing.
  for (int n : {0, 11, 255}) screen.showModeLabel(n);
  EXPECT_EQ(machine.video.cells(), before);
}

}  // namespace
}  // namespace qv
