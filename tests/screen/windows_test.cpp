/*
 * Opens, closes and redefines windows over a screen filled with known letters and compares cells,
 * attributes and the memory budget. Opening saves the cells below into the budget and then draws;
 * closing puts them back and returns the bytes, so a full cycle must leave both as they were.
 * Failures show an error box that is up only during a pause, which the clock hook records. The
 * remaining tests cover the copy of the whole screen set aside, dividers, the desktop fill and the
 * definition table.
 */
#include "screen/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::ScriptedMachine;

// Gives a body of 0x70 and a frame of 0x1F. Shadow and margin are switches here, 1 for on and 0
// for off; the accent foreground is used for error texts.
ColourSet boxColours(std::uint8_t shadow, std::uint8_t margin, std::uint8_t style = 1) {
  ColourSet c;
  c.bodyBack = 7;
  c.bodyFore = 0;
  c.accentFore = 14;
  c.frameBack = 1;
  c.frameFore = 15;
  c.frameStyle = style;
  c.shadow = shadow;
  c.margin = margin;
  return c;
}

class WindowsTest : public ::testing::Test {
 protected:
  // The capacity is a parameter so that a derived fixture can run the same setup short of memory.
  // Windows works on this same budget, so it must be declared after it.
  explicit WindowsTest(std::uint32_t capacity = MemoryBudget::defaultCapacity) : memory(capacity) {
    settings.colourSet(5) = boxColours(1, 1);
    settings.colourSet(6) = boxColours(1, 0);
    settings.colourSet(13) = boxColours(1, 1);
    // With the accent foreground 14 this makes the error text 0x4E, different from the body
    // colours of the other boxes.
    settings.colourSet(13).bodyBack = 4;
    settings.colourSet(3).accentFore = 14;
    settings.colourSet(3).bodyBack = 1;
    fillScreen();
  }
  void fillScreen() {
    // Every row has its own letter, "a" in row 1 to "y" in row 25, so a cell restored to the wrong
    // row shows up.
    for (int row = 1; row <= 25; ++row) video.writeAt(1, row, 0x4E, std::string(80, static_cast<char>('a' + row - 1)));
  }
  // What row 20 shows while the kit pauses (the error box is up only then).
  void watchPauses() {
    machine.clock.onPause = [this](std::uint32_t ms) {
      // An entry joins the length of the pause and 36 columns of text, so one comparison covers
      // both.
      pauses.push_back(std::to_string(ms) + ":" + machine.video.text(29, 20, 36));
    };
  }

  ScriptedMachine machine;
  VideoKit video{machine.video, machine.video};
  SettingsTables settings;
  MemoryBudget memory;
  Windows windows{video, settings, memory, machine.clock};
  std::vector<std::string> pauses;
};

TEST_F(WindowsTest, AWholeScreenWindowWithMarginsAndShadow) {
  windows.defineWindow(5, 5, 1, 1, 80, 25);
  windows.openWindow(5);
  auto& v = machine.video;
  // Frame from column 2 to 78, rows 1 to 24.
  EXPECT_EQ(
      v.row(1), " ╔" + [] {
        std::string s;
        for (int i = 0; i < 75; ++i) s += "═";
        return s;
      }() + "╗ a");
  EXPECT_EQ(v.text(2, 24, 1), "\xC8");
  EXPECT_EQ(v.text(78, 24, 1), "\xBC");
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(v.text(2, row, 1), "\xBA");
    EXPECT_EQ(v.text(78, row, 1), "\xBA");
    EXPECT_EQ(v.text(3, row, 75), std::string(75, ' '));
    EXPECT_EQ(v.attr(3, row), 0x70);
    EXPECT_EQ(v.attr(77, row), 0x70);
  }
  // Margins at columns 1 and 79, rows 1 to 24, in the frame colours.
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(v.text(1, row, 1), " ");
    EXPECT_EQ(v.text(79, row, 1), " ");
    EXPECT_EQ(v.attr(1, row), 0x1F);
    EXPECT_EQ(v.attr(79, row), 0x1F);
  }
  // The shadow darkens column 80 from row 2 and row 25 from column 3, keeping the characters.
  EXPECT_EQ(v.attr(80, 1), 0x4E);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(v.attr(80, row), 0x08);
  EXPECT_EQ(v.text(80, 2, 1), "b");
  EXPECT_EQ(v.attr(1, 25), 0x4E);
  // Along the bottom it starts two columns in from the left edge of the window, at column 3.
  EXPECT_EQ(v.attr(2, 25), 0x4E);
  for (int column = 3; column <= 80; ++column) EXPECT_EQ(v.attr(column, 25), 0x08);
  EXPECT_EQ(v.text(1, 25, 80), std::string(80, 'y'));
  // The caller writes in the body colours on the full screen.
  EXPECT_EQ(video.textAttribute(), 0x70);
  EXPECT_EQ(video.textWindow().right, 80);

  windows.closeWindow(5);
  // A second machine gets the same pattern, so the restored screen is compared with one on which
  // no window was ever opened.
  ScriptedMachine fresh;
  VideoKit other{fresh.video, fresh.video};
  for (int row = 1; row <= 25; ++row) other.writeAt(1, row, 0x4E, std::string(80, static_cast<char>('a' + row - 1)));
  EXPECT_EQ(machine.video.cells(), fresh.video.cells());
  // The save has been given back in full.
  EXPECT_EQ(memory.freeBytes(), memory.capacity());
}

TEST_F(WindowsTest, AWindowBeyondTheRightAndBottomEdgeHasNoShadowAndIsSavedToTheEdge) {
  const auto before = machine.video.cells();
  // Right 81 and bottom 26 are one past the screen. The frame still fits, at right - 2 = 79 and
  // bottom - 1 = 25, but the shadow would fall outside.
  windows.defineWindow(6, 6, 41, 10, 81, 26);
  windows.openWindow(6);
  auto& v = machine.video;
  EXPECT_EQ(v.text(42, 10, 1), "\xC9");
  EXPECT_EQ(v.text(79, 10, 1), "\xBB");
  EXPECT_EQ(v.text(42, 25, 1), "\xC8");
  EXPECT_EQ(v.text(79, 25, 1), "\xBC");
  for (int row = 10; row <= 25; ++row) EXPECT_EQ(v.attr(80, row), 0x4E) << "no shadow at row " << row;
  // The rectangle is cut to the screen before it is measured: 40 columns by 16 rows at two bytes a
  // cell make 1280 bytes.
  EXPECT_EQ(memory.capacity() - memory.freeBytes(), 40u * 16u * 2u) << "columns 41-80, rows 10-25";

  windows.closeWindow(6);
  EXPECT_EQ(v.cells(), before);

  // Only the bottom beyond the screen: still no shadow.
  windows.defineWindow(6, 6, 10, 20, 40, 26);
  windows.openWindow(6);
  // Column 40 would hold the side shadow and is on the screen, yet it stays clear: one edge beyond
  // the screen drops the whole shadow.
  EXPECT_EQ(v.attr(40, 21), 0x4E);
  EXPECT_EQ(v.attr(39, 21), 0x4E);
  windows.closeWindow(6);
  EXPECT_EQ(v.cells(), before);
}

TEST_F(WindowsTest, OpeningTwiceAndClosingOnceRestoresTheScreenOfTheSecondOpen) {
  windows.defineWindow(5, 5, 10, 5, 50, 15);
  windows.openWindow(5);
  video.writeAt(20, 8, 0x1E, "first window's text");
  const auto underSecond = machine.video.cells();
  // A slot holds one save. The second open releases the first and saves the screen as it is now,
  // with the first window and its text on it.
  windows.openWindow(5);
  EXPECT_EQ(machine.video.text(20, 8, 5), "     ");
  // 41 columns by 11 rows at two bytes are 902 bytes, charged once and not twice.
  EXPECT_EQ(memory.capacity() - memory.freeBytes(), 41u * 11u * 2u) << "the first save was given back";
  windows.closeWindow(5);
  EXPECT_EQ(machine.video.cells(), underSecond);
  EXPECT_FALSE(windows.isOpen(5));
  // The slot is empty after the first close, so this one has nothing to put back.
  windows.closeWindow(5);
  EXPECT_EQ(machine.video.cells(), underSecond);
  EXPECT_EQ(memory.freeBytes(), memory.capacity());
}

TEST_F(WindowsTest, ClosingAWindowThatIsNotOpenChangesNothing) {
  windows.defineWindow(5, 5, 10, 5, 50, 15);
  const auto before = machine.video.cells();
  // Number 5 is defined but not open, and the others lie outside the table; neither kind shows an
  // error box.
  for (int n : {5, 0, 17, -1, 255}) windows.closeWindow(n);
  EXPECT_EQ(machine.video.cells(), before);
}

TEST_F(WindowsTest, ClosingRestoresTheRectangleThatWasSavedEvenAfterARedefinition) {
  const auto before = machine.video.cells();
  windows.defineWindow(5, 5, 10, 5, 30, 10);
  windows.openWindow(5);
  // The new rectangle is larger than the saved one. Restoring by it would spread the saved cells
  // over the wrong places, so closing must use the rectangle kept with the save.
  windows.defineWindow(5, 5, 1, 1, 80, 25);
  windows.closeWindow(5);
  EXPECT_EQ(machine.video.cells(), before);
}

TEST_F(WindowsTest, AWindowNumberOutsideTheTableShowsTheLimitsErrorAndDrawsNothing) {
  watchPauses();
  const auto before = machine.video.cells();
  // Both calls check the number, so each shows one box of 2200 ms, which makes the 4400 ms below.
  EXPECT_FALSE(windows.saveUnder(0));
  windows.openWindow(17);
  EXPECT_EQ(pauses, std::vector<std::string>(2, "2200:Window Out of Limits Error          "));
  EXPECT_EQ(machine.video.cells(), before);
  EXPECT_EQ(machine.clock.elapsedMilliseconds(), 4400u);
  // The error box defines window 13 for itself and leaves it that way; whoever uses that window
  // next must define it again.
  EXPECT_EQ(windows.windowDef(13), (WindowDef{13, 26, 19, 75, 22}));
}

TEST_F(WindowsTest, TheErrorBoxUsesWindow13AndTheAccentColours) {
  std::uint8_t attribute = 0;
  std::string frame;
  machine.clock.onPause = [&](std::uint32_t) {
    attribute = machine.video.attr(29, 20);
    // The 47 columns run from 27 to 73, which is left + 1 to right - 2 of the box, so the first
    // and last are its upper corners.
    frame = machine.video.text(27, 19, 47);
  };
  windows.showWindowError(windowerror::notDefined);
  EXPECT_EQ(attribute, 0x4E);
  EXPECT_EQ(frame.front(), '\xC9');
  EXPECT_EQ(frame.back(), '\xBB');
}

class SmallMemoryTest : public WindowsTest {
 protected:
  // 2000 bytes hold half a screen. That is too little for a full window, which needs 4000, but
  // enough for the save under the error box.
  SmallMemoryTest() : WindowsTest(2000) {}
};

TEST_F(SmallMemoryTest, AWindowTooBigForTheMemoryShowsTheErrorAndIsStillDrawn) {
  watchPauses();
  windows.defineWindow(5, 5, 1, 1, 80, 25);
  windows.openWindow(5);
  EXPECT_EQ(pauses, std::vector<std::string>{"2200:Out of Window Memory Error          "});
  EXPECT_EQ(machine.video.text(2, 1, 1), "\xC9") << "drawn all the same";
  // Open means that a save exists, not that the window can be seen.
  EXPECT_FALSE(windows.isOpen(5));
  const auto drawn = machine.video.cells();
  windows.closeWindow(5);
  EXPECT_EQ(machine.video.cells(), drawn) << "nothing to restore";
  // The error box has returned its own save as well.
  EXPECT_EQ(memory.freeBytes(), 2000u);
}

TEST_F(SmallMemoryTest, TheSaveNeedsMoreThanItsOwnSizeFree) {
  watchPauses();
  windows.defineWindow(5, 5, 1, 1, 40, 25);  // 2000 bytes: as large as all that is free
  // A request equal to what is free is refused; there must be at least one byte more.
  EXPECT_FALSE(windows.saveUnder(5));
  windows.defineWindow(5, 5, 1, 1, 40, 24);  // 1920 bytes
  EXPECT_TRUE(windows.saveUnder(5));
  // 40 x 24 x 2 = 1920, and 2000 - 1920 leaves 80.
  EXPECT_EQ(memory.freeBytes(), 80u);
  EXPECT_EQ(pauses.size(), 1u);
}

TEST(WindowErrorBox, WithNoRoomForItsOwnSaveItDoesNotCallItselfAgain) {
  ScriptedMachine machine;
  VideoKit video{machine.video, machine.video};
  SettingsTables settings;
  // Too little even for the box, whose 50 x 4 cells need 400 bytes. Its own save therefore fails
  // inside the error display, which must not report that failure with another box.
  MemoryBudget memory(100);
  Windows windows{video, settings, memory, machine.clock};
  int boxes = 0;
  machine.clock.onPause = [&](std::uint32_t ms) { boxes += ms == 2200; };
  windows.defineWindow(5, 5, 1, 1, 80, 25);
  EXPECT_FALSE(windows.saveUnder(5));
  // A second pause of this length would mean that the box had called itself.
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(machine.video.text(29, 20, 26), "Out of Window Memory Error")
      << "the box stays: nothing was saved under it";
}

TEST_F(WindowsTest, TheFreeMemoryFigureFollowsOpenAndClose) {
  windows.defineWindow(5, 5, 10, 5, 50, 15);
  windows.openWindow(5);
  // Row 24 still shows its fill letter, because the window ends at row 15.
  EXPECT_EQ(machine.video.text(1, 24, 9), "xxxxxxxxx") << "switch 10 off: nothing written";
  windows.closeWindow(5);

  settings.setSwitch(10, true);
  windows.openWindow(5);
  // 65536 - 902 = 64634, where 902 bytes is the save of 41 x 11 cells. The figure is written after
  // the save has been charged.
  EXPECT_EQ(machine.video.text(1, 24, 9), "   64634 ");
  EXPECT_EQ(machine.video.attr(1, 24), 0x1E);
  EXPECT_EQ(machine.video.attr(9, 24), 0x1E);
  // The figure is nine columns wide, so column 10 keeps the old colour.
  EXPECT_EQ(machine.video.attr(10, 24), 0x4E);
  windows.closeWindow(5);
  EXPECT_EQ(machine.video.text(1, 24, 9), "   65536 ");
}

TEST_F(WindowsTest, TheScreenSetAsideComesBackWholeAndLeavesTheSlotsAndTheBudgetFree) {
  // Window 1 needs colours here because it is opened below while the screen is set aside.
  settings.colourSet(1) = boxColours(0, 0);
  for (int row = 1; row <= 25; ++row)
    video.writeAt(1, row, static_cast<std::uint8_t>(row), std::string(80, static_cast<char>('A' + row)));
  const auto before = machine.video.cells();
  windows.setScreenAside();
  // The copy is not charged to the budget, so it can be taken however little memory is free.
  EXPECT_EQ(memory.freeBytes(), MemoryBudget::defaultCapacity);
  // Black on black hides the screen but leaves the characters, so here it is the attributes that
  // must come back.
  video.colourBlock(1, 1, 80, 25, 0, 0);
  // The blanker's save and restore of window 1 meanwhile is its own.
  windows.defineWindow(1, 1, 1, 1, 80, 25);
  windows.openWindow(1);
  windows.closeWindow(1);
  windows.putScreenBack();
  EXPECT_EQ(machine.video.cells(), before);
}

TEST(ScreenAside, WaitsForTheRetraceOncePerCellOnlyOnACga) {
  for (testing::Adapter adapter : {testing::Adapter::cga, testing::Adapter::vga, testing::Adapter::mda}) {
    SCOPED_TRACE(static_cast<int>(adapter));
    ScriptedMachine machine;
    machine.video.play(adapter, adapter == testing::Adapter::mda ? 7 : 3);
    VideoKit video{machine.video, machine.video};
    // Detection decides whether the kit waits at all, so it has to run before the counting starts.
    video.detectAdapter();
    SettingsTables settings;
    MemoryBudget memory;
    Windows windows{video, settings, memory, machine.clock};
    const long before = machine.video.retraceWaits();
    windows.setScreenAside();
    windows.putScreenBack();
    // 2000 cells are read and 2000 written, each with one wait on a CGA and none on the others.
    EXPECT_EQ(machine.video.retraceWaits() - before, adapter == testing::Adapter::cga ? 2 * 2000 : 0);
  }
}

TEST_F(WindowsTest, DividerAndDesktop) {
  settings.colourSet(8) = boxColours(0, 0, 2);
  windows.defineWindow(16, 8, 8, 12, 73, 12);
  windows.drawDivider(16);
  EXPECT_EQ(machine.video.text(7, 12, 1), "l");
  EXPECT_EQ(
      machine.video.row(12).substr(7), "├" + [] {
        std::string s;
        for (int i = 0; i < 64; ++i) s += "─";
        return s;
      }() + "┤lllllll");
  EXPECT_EQ(machine.video.attr(73, 12), 0x1F);

  ColourSet& desk = settings.colourSet(1);
  desk.fillChar = 176;
  desk.fillFore = 9;
  desk.fillBack = 1;
  windows.defineWindow(1, 1, 1, 1, 80, 25);
  // The fill covers the whole rectangle to its edges, without the inset that a framed window has.
  windows.paintDesktop(1);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(machine.video.rowBytes(row), std::string(80, '\xB0'));
    EXPECT_EQ(machine.video.attr(1, row), 0x19);
    EXPECT_EQ(machine.video.attr(80, row), 0x19);
  }
}

TEST_F(WindowsTest, FrameStylesAndDefinitionBackup) {
  EXPECT_EQ(frameStyle(3).topLeft, '\xD5');
  EXPECT_EQ(frameStyle(4).vertical, '\xBA');
  EXPECT_EQ(frameStyle(2).cross, '\xC5');
  EXPECT_EQ(frameStyle(9).topLeft, ' ') << "an unknown style draws no frame";

  windows.defineWindow(15, 15, 23, 21, 59, 24);
  windows.backupWindowDef(15);
  // The backup must be taken before this, as it is the only copy of the earlier definition that
  // the restore can use.
  windows.defineWindow(15, 2, 1, 1, 10, 10);
  EXPECT_EQ(windows.windowDef(15), (WindowDef{2, 1, 1, 10, 10}));
  windows.restoreWindowDef(15);
  EXPECT_EQ(windows.windowDef(15), (WindowDef{15, 23, 21, 59, 24}));
  // Number 17 is past the table: the definition is ignored, and asking for it yields an empty one.
  windows.defineWindow(17, 1, 1, 1, 1, 1);
  EXPECT_EQ(windows.windowDef(17), WindowDef{});
}

}  // namespace
}  // namespace qv
