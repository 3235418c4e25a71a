/*
 * Checks the menu's drawing code by comparing the characters and colour attributes it leaves on an
 * 80 by 25 scripted screen. A typical test writes data files, loads a location through the rig,
 * calls one drawing method and reads cells back by column, row and length, with columns and rows
 * counted from 1. Location and tables are shared state in the rig, so tests that need odd values
 * change them after the load. The last tests turn the question round and ask which option line or
 * button a given cell belongs to.
 */
#include "menu/menu_display.h"

#include <gtest/gtest.h>

#include "shell/menu_rig.h"
#include "text/text_helpers.h"

namespace qv::testing {
namespace {

using C = ColourSet;

// The reference is bound to a member of the rig, so the rig has to stay declared before it.
struct MenuDisplayTest : ::testing::Test {
  MenuRig rig;
  ScriptedVideo& video = rig.m.video;

  // Box b's pad text and option count, written through the system's own writer.
  void setBox(int b, const std::string& padText, int count) {
    rig.tables.box(b).padText = padText;
    rig.tables.box(b).optionCount = static_cast<std::uint8_t>(count);
    // The file written is the one for the current level and page, so a test must load its location
    // before it calls this.
    rig.files.saveBoxes(rig.state.location.level, rig.state.location.page);
  }
  // Fills the screen with dots, so that a cell nobody drew on can be told from one that was drawn
  // as a blank.
  void paintBackground() {
    for (int r = 1; r <= 25; ++r) rig.kit.video().writeAt(1, r, 0x07, std::string(80, '.'));
  }
};

TEST_F(MenuDisplayTest, LocationDisplayShowsTheFourNumbersInTheirColours) {
  // Box 4 gets nine options, so that option 7 exists in it.
  writeBoxFile(rig.dir(), 3, 2, {0, 0, 0, 9});
  rig.load(3, 2, 4, 7);
  rig.display.drawLocationDisplay();
  // The text covers columns 56 to 70, which puts the level digits at 58 and 59, the page at 62,
  // the box at 65 and the option at 68 and 69.
  EXPECT_EQ(rig.text(56, 1, 15), " L03 M2 B4 O07 ");
  EXPECT_EQ(rig.text(58, 1, 2), "03");
  EXPECT_EQ(rig.text(62, 1, 1), "2");
  EXPECT_EQ(rig.text(65, 1, 1), "4");
  EXPECT_EQ(rig.text(68, 1, 2), "07");
  const std::uint8_t label = rig.attrOf(14, &C::noticeFore, &C::accentBack);
  const std::uint8_t number = rig.attrOf(14, &C::accentFore, &C::accentBack);
  EXPECT_EQ(video.attr(56, 1), label);
  EXPECT_EQ(video.attr(70, 1), label);
  for (int column : {58, 59, 62, 65, 68, 69}) EXPECT_EQ(video.attr(column, 1), number) << column;
}

TEST_F(MenuDisplayTest, BoxButtonsCentreTheirPadTextAndHighlightTheCurrentBox) {
  rig.load(1, 1, 2, 1);
  setBox(1, "ABCDEFGHIJ", 0);
  setBox(2, "ABC", 0);
  rig.display.drawPage(true);

  EXPECT_EQ(rig.text(2, 2, 12), " ABCDEFGHIJ ");
  // Three letters in twelve columns leave nine blanks; the odd one goes to the right, giving four
  // before and five after.
  EXPECT_EQ(rig.text(14, 2, 12), "    ABC     ");
  EXPECT_EQ(rig.text(26, 2, 12), std::string(12, ' '));
  const std::uint8_t normal = rig.attrOf(4, &C::bodyFore, &C::bodyBack);
  const std::uint8_t highlighted = rig.attrOf(4, &C::accentFore, &C::accentBack);
  // If both attributes were equal, the highlight checks below would pass whichever button was
  // highlighted.
  ASSERT_NE(normal, highlighted);
  EXPECT_EQ(rig.uniformAttr(2, 2, 12), normal);
  EXPECT_EQ(rig.uniformAttr(14, 2, 12), highlighted);
  EXPECT_EQ(rig.uniformAttr(62, 2, 12), normal);
  // Row 2 outside the buttons is cleared in its own colours.
  const C& two = rig.kit.windows().colourSetOfWindow(2);
  // The six buttons cover columns 2 to 73, so columns 1 and 80 lie outside them.
  EXPECT_EQ(video.attr(1, 2), VideoKit::makeAttr(two.accentFore, two.bodyBack));
  EXPECT_EQ(video.attr(80, 2), VideoKit::makeAttr(two.accentFore, two.bodyBack));
}

TEST_F(MenuDisplayTest, PageTitleIsCentredInFiftyFiveColumnsOrBlank) {
  const std::string full(51, 'T');
  rig.writePages(1, {"Accounts", "", full});
  const C& one = rig.kit.windows().colourSetOfWindow(1);
  const std::uint8_t titleAttr = VideoKit::makeAttr(one.accentFore, one.accentBack);
  struct Case {
    int page;
    std::string shown;
  };
  // "Accounts" leaves 47 of the 55 columns, split 23 and 24; the 51-character title leaves two on
  // each side. An empty title must still overwrite all 55 dots.
  for (const Case& c : {Case{1, std::string(23, ' ') + "Accounts" + std::string(24, ' ')},
                        Case{2, std::string(55, ' ')}, Case{3, "  " + full + "  "}}) {
    rig.load(1, c.page, 1, 1);
    paintBackground();
    rig.display.drawPage(false);
    EXPECT_EQ(rig.text(1, 1, 55), c.shown) << c.page;
    EXPECT_EQ(rig.uniformAttr(1, 1, 55), titleAttr) << c.page;
  }
}

TEST_F(MenuDisplayTest, BoxSixWithSixteenOptionsOpensToTheLeftWithinColumns44To74) {
  std::vector<OptionAt> options;
  // Each option gets its own letter, so a line on the wrong row shows up: option 1 is all B and
  // option 16 all Q.
  for (int o = 1; o <= 16; ++o) options.push_back({6, o, std::string(24, static_cast<char>('A' + o)), ""});
  writeOptionFile(rig.dir(), 1, 1, options);
  writeBoxFile(rig.dir(), 1, 1, {0, 0, 0, 0, 0, 16});
  rig.load(1, 1, 6, 16);
  paintBackground();
  rig.display.openBox(6);

  const WindowDef& w = rig.kit.windows().windowDef(5);
  // The bottom row is the option count plus 5: sixteen options give 21, with option o on row o +
  // 3, here rows 4 to 19.
  EXPECT_EQ(w, (WindowDef{5, 44, 3, 74, 21}));
  EXPECT_TRUE(rig.kit.windows().isOpen(5));
  // Lines start two columns inside the window; a 24-character text fills 26 columns.
  EXPECT_EQ(rig.text(46, 4, 26), " " + std::string(24, 'B') + " ");
  EXPECT_EQ(rig.text(46, 19, 26), " " + std::string(24, 'Q') + " ");
  const std::uint8_t normal = rig.attrOf(5, &C::bodyFore, &C::bodyBack);
  const std::uint8_t highlighted = rig.attrOf(5, &C::accentFore, &C::accentBack);
  EXPECT_EQ(rig.uniformAttr(46, 4, 26), normal);
  EXPECT_EQ(rig.uniformAttr(46, 19, 26), highlighted);
  // Nothing beside or below the window is touched (row 23 is the informative text's).
  for (int r = 1; r <= 22; ++r) {
    EXPECT_EQ(video.text(43, r, 1), ".") << r;
    EXPECT_EQ(video.text(75, r, 1), ".") << r;
  }
  EXPECT_EQ(video.rowBytes(22), std::string(80, '.'));
  EXPECT_EQ(video.rowBytes(2), std::string(80, '.'));

  // Closing has to bring back the dots the window covered. Row 23 is left out because the
  // informative text was written there.
  rig.display.closeBox();
  for (int r = 2; r <= 22; ++r) EXPECT_EQ(video.rowBytes(r), std::string(80, '.')) << r;
}

TEST_F(MenuDisplayTest, AnOptionCountAboveSixteenOnDiskShowsSixteen) {
  writeBoxFile(rig.dir(), 1, 1, {40});
  rig.load(1, 1, 1, 1);
  paintBackground();
  rig.display.openBox(1);
  // Sixteen lines put the bottom at row 21. Taking the count of 40 as it stands would put it at
  // row 45, far below the 25-row screen.
  EXPECT_EQ(rig.kit.windows().windowDef(5), (WindowDef{5, 2, 3, 32, 21}));
  EXPECT_EQ(video.rowBytes(22), std::string(80, '.'));
}

TEST_F(MenuDisplayTest, EmptyBoxOpensNothing) {
  rig.load(1, 1, 1, 1);
  paintBackground();
  // With no options even the informative row stays untouched, which is why all 25 rows are
  // compared.
  rig.display.openBox(1);
  EXPECT_FALSE(rig.kit.windows().isOpen(5));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(video.rowBytes(r), std::string(80, '.')) << r;
}

TEST_F(MenuDisplayTest, InformativeTextOfTheHighlightedOptionFillsRow23) {
  // An option file holds 96 records of 350 bytes, sixteen for each of six boxes; the first two
  // records are options 1 and 2 of box 1.
  std::string bytes(96 * 350, '\0');
  bytes.replace(0, 350, optionRecord("First", "", 0, "", std::string(60, 'i')));
  bytes.replace(350, 350, optionRecord("Second", "", 0, "", ""));
  rig.dir().write("QV011.MOD", bytes);
  writeBoxFile(rig.dir(), 1, 1, {2});
  rig.load(1, 1, 1, 1);
  paintBackground();
  rig.display.openBox(1);
  const std::uint8_t notice = rig.attrOf(1, &C::noticeFore, &C::noticeBack);
  // Two blanks, 60 characters and 18 blanks make up the full 80 columns, so no older text can
  // remain at the end of the row.
  EXPECT_EQ(video.rowBytes(23), "  " + std::string(60, 'i') + std::string(18, ' '));
  EXPECT_EQ(rig.uniformAttr(1, 23, 80), notice);

  // This is how the highlight moves: the old line is drawn plain, then the new one highlighted.
  // The second option has no informative text, so row 23 must turn blank instead of keeping the
  // first option's.
  rig.display.drawOptionLine(1, 1, false);
  rig.display.drawOptionLine(1, 2, true);
  EXPECT_EQ(video.rowBytes(23), std::string(80, ' '));
  EXPECT_EQ(rig.uniformAttr(1, 23, 80), notice);
  EXPECT_EQ(rig.text(4, 5, 26), padRight(" Second", ' ', 26));
}

TEST_F(MenuDisplayTest, OpeningOnAnOptionBeyondTheListHighlightsTheFirstInsideIt) {
  writeOptionFile(rig.dir(), 1, 1, {{1, 1, "One", ""}, {1, 2, "Two", ""}});
  writeBoxFile(rig.dir(), 1, 1, {2});
  rig.load(1, 1, 1, 1);
  // Set after the load, so that the value 9 reaches openBox itself.
  rig.state.location.option = 9;
  paintBackground();
  rig.display.openBox(1);
  // The location is corrected too, not just the drawing, and it goes to option 1 rather than to
  // the nearest valid one, 2.
  EXPECT_EQ(rig.state.location.option, 1);
  EXPECT_EQ(rig.uniformAttr(4, 4, 26), rig.attrOf(5, &C::accentFore, &C::accentBack));
  // Option 9 would have its line on row 12, below this two-option window.
  EXPECT_EQ(video.text(4, 12, 1), ".");
}

TEST_F(MenuDisplayTest, PageButtonsCastHalfBlockShadowsAndPageNineSitsOnRows21And22) {
  rig.writePages(1, {}, {"One", "", "", "", "", "", "", "", "Ninth page!!"});
  rig.load(1, 1, 1, 1);
  rig.display.drawPageSelectionColumn();

  const C& seven = rig.kit.settings().colourSet(7);
  const std::uint8_t shadow = VideoKit::makeAttr(0, seven.frameBack);
  EXPECT_EQ(rig.text(65, 21, 14), " Ninth page!! ");
  // The shadow is a half block right of the button and a row of them beneath it, moved one column
  // right: the button covers columns 65 to 78, the lower shadow 66 to 79.
  EXPECT_EQ(rig.text(79, 21, 1), "\xDC");
  EXPECT_EQ(video.attr(79, 21), shadow);
  EXPECT_EQ(rig.text(66, 22, 14), std::string(14, '\xDF'));
  EXPECT_EQ(rig.uniformAttr(66, 22, 14), shadow);
  EXPECT_EQ(rig.uniformAttr(65, 21, 14), VideoKit::makeAttr(seven.bodyFore, seven.bodyBack));
  // The current page's button is highlighted.
  EXPECT_EQ(rig.text(65, 5, 14), "     One      ");
  EXPECT_EQ(rig.uniformAttr(65, 5, 14), VideoKit::makeAttr(seven.accentFore, seven.accentBack));
  // The black edge of the column, and the mode label.
  for (int r = 4; r <= 23; ++r) {
    EXPECT_EQ(rig.text(63, r, 1), "\xDB") << r;
    EXPECT_EQ(video.attr(63, r), 0x00) << r;
  }
  EXPECT_EQ(rig.text(71, 1, 10), "  SELECT  ");
  EXPECT_TRUE(rig.kit.windows().isOpen(6));
}

TEST_F(MenuDisplayTest, TheSelectionColumnIsRemovedByClosingWindowSix) {
  rig.load(1, 1, 1, 1);
  paintBackground();
  const auto before = video.cells();
  rig.display.drawPageSelectionColumn();
  // No drawing call follows, so closing the window alone must restore what the column covered.
  rig.kit.windows().closeWindow(6);
  for (int r = 4; r <= 23; ++r) EXPECT_EQ(video.rowBytes(r), std::string(80, '.')) << r;
  EXPECT_NE(video.cells(), before);  // rows 1 and 2 keep the location display and the cleared row
}

TEST_F(MenuDisplayTest, RecordsPlacedAtTheScreenEdgeNeverSpillIntoTheNextRow) {
  rig.load(1, 1, 1, 1);
  MenuBox& b = rig.tables.box(1);
  // These values are put into the tables in memory after the load. They leave six columns for a
  // button text of ten letters, and a list whose right edge lies beyond column 80.
  b.buttonLeft = 75;
  b.buttonRight = 80;
  b.padText = "ABCDEFGHIJ";
  b.listLeft = 70;
  b.listRight = 81;
  b.optionCount = 1;
  rig.tables.option(1, 1).optionText = std::string(24, 'X');
  rig.tables.option(1, 1).informativeText = std::string(60, 'i');
  MenuPage& p = rig.tables.page(1);
  p.buttonColumn = 75;
  p.buttonText = "LONG BUTTON!";
  paintBackground();
  rig.display.drawBoxButton(1, true);
  rig.display.openBox(1);
  rig.display.drawPageButton(1, true);
  // One leading blank and five letters fill columns 75 to 80; the rest is cut off. Unclipped text
  // would run on at column 1 of the next row, which the checks for dots there would catch.
  EXPECT_EQ(rig.text(75, 2, 6), " ABCDE");
  EXPECT_EQ(rig.text(1, 3, 1), ".");
  // List text starts two columns inside the window, at 72, so nine of its 26 columns fit.
  EXPECT_EQ(rig.text(72, 4, 9), " XXXXXXXX");
  EXPECT_EQ(rig.text(1, 5, 1), ".");
  // Page 1's button is on row 5 and its shadow on row 6, so their overflow would appear on rows 6
  // and 7.
  EXPECT_EQ(rig.text(1, 6, 1), ".");
  EXPECT_EQ(rig.text(1, 7, 1), ".");
}

// What a click finds is what the screen shows there: box 1 holds five options
// in the list window (2, 3) - (32, 10), the buttons lie 12 columns apart on row
// 2, the page buttons 14 wide at column 65, page p on row 2p + 3.
TEST_F(MenuDisplayTest, ACellFindsTheOptionLineOrButtonDrawnOnIt) {
  writeBoxFile(rig.dir(), 1, 1, {5, 0, 0, 0, 0, 3});
  rig.load(1, 1, 1, 1);
  // Zero stands for nothing found. Every cell is put to all three lookups, so a hit in one must be
  // a miss in the other two.
  struct Case {
    const char* what;
    int column, row;
    int option, box, page;
  };
  const Case cases[] = {
      {"the first option line, first column", 4, 4, 1, 0, 0},
      {"the last option line, last column", 29, 8, 5, 0, 0},
      {"the frame beside a line", 3, 5, 0, 0, 0},
      {"the frame's right side", 30, 5, 0, 0, 0},
      {"the frame's top", 10, 3, 0, 0, 0},
      {"the row under the last line", 10, 9, 0, 0, 0},
      {"box 1's button, first column", 2, 2, 0, 1, 0},
      {"box 2's button, last column", 25, 2, 0, 2, 0},
      {"box 6's button, last column", 73, 2, 0, 6, 0},
      {"row 2 right of the buttons", 75, 2, 0, 0, 0},
      {"page 1's button", 65, 5, 0, 0, 1},
      {"page 9's button, last column", 78, 21, 0, 0, 9},
      {"page 9's shadow", 79, 21, 0, 0, 0},
      {"between page buttons", 70, 6, 0, 0, 0},
      {"the desktop", 40, 15, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rig.display.optionLineAt(c.column, c.row), c.option);
    EXPECT_EQ(rig.display.boxButtonAt(c.column, c.row), c.box);
    EXPECT_EQ(rig.display.pageButtonAt(c.column, c.row), c.page);
  }

  // Only the open box has lines: box 6's list is not box 1's.
  rig.state.location.box = 6;
  // Changing the current box is enough to move the lookup to its list: box 6 has three options, on
  // rows 4 to 6 from column 46, so row 7 finds none.
  EXPECT_EQ(rig.display.optionLineAt(46, 4), 1);
  EXPECT_EQ(rig.display.optionLineAt(46, 7), 0);
  EXPECT_EQ(rig.display.optionLineAt(4, 4), 0);
  rig.state.location.box = 2;
  EXPECT_EQ(rig.display.optionLineAt(16, 4), 0) << "an empty box has no lines";
}

TEST_F(MenuDisplayTest, WhereButtonsOverlapTheOneDrawnLastIsFound) {
  rig.load(1, 1, 2, 1);
  rig.tables.box(3).buttonLeft = 20;  // over the right half of box 2's button
  rig.tables.box(4).buttonLeft = 22;
  EXPECT_EQ(rig.display.boxButtonAt(21, 2), 2) << "the current box is drawn again, on top";
  rig.state.location.box = 1;
  // With box 1 current, neither button at column 21 is drawn again, and the higher number wins: 3
  // over 2. At column 23 box 4 lies over both.
  EXPECT_EQ(rig.display.boxButtonAt(21, 2), 3);
  EXPECT_EQ(rig.display.boxButtonAt(23, 2), 4);
  rig.tables.page(4).buttonRow = 5;  // on page 1's row
  rig.state.location.page = 1;
  // Page 1 wins as the current page although page 4 has the higher number; once page 2 is current,
  // page 4 is found.
  EXPECT_EQ(rig.display.pageButtonAt(66, 5), 1);
  rig.state.location.page = 2;
  EXPECT_EQ(rig.display.pageButtonAt(66, 5), 4);
}

}  // namespace
}  // namespace qv::testing
