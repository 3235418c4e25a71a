/*
 * Puts characters, attributes, a cursor and a terminal size into a TextScreen, feeds what update
 * or handOver returns to a ScreenModel, and checks the glyphs, styles and cursor found there.
 * attach comes before the first output, since it supplies the controls, colours and glyphs. A
 * model kept across updates has to be fed each of them in order. The word wrapping behind the
 * notice is tested on its own.
 */
#include "platform/terminal/text_screen.h"

#include <gtest/gtest.h>

#include "platform/terminal/screen_model.h"

namespace qv::testing {
namespace {

TEST(WrapWords, BreaksBetweenWordsAndCutsOnlyWhatCannotFit) {
  const std::string notice = "QUORVANTELLIS needs a terminal of at least 80 x 25. Please make this one larger.";
  // The numbers are the width and the greatest count of lines. The first line has 36 characters,
  // and " least" would make it 42, over the 40 allowed.
  EXPECT_EQ(wrapWords(notice, 40, 10), (std::vector<std::string>{"QUORVANTELLIS needs a terminal of at",
                                                                 "least 80 x 25. Please make this one", "larger."}));
  EXPECT_EQ(wrapWords("one  two", 3, 5), (std::vector<std::string>{"one", "two"}));
  // Thirteen letters at width 5 are cut into 5, 5 and 3. "LIS is" would take 6, so the last word
  // gets its own line.
  EXPECT_EQ(wrapWords("QUORVANTELLIS is", 5, 9), (std::vector<std::string>{"QUORV", "ANTEL", "LIS", "is"}));
  // Words beyond the last allowed line are dropped.
  EXPECT_EQ(wrapWords("a b c d", 1, 2), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(wrapWords("a", 0, 5).empty());
}

TEST(TextScreen, ASmallTerminalGetsTheNoticeCentredOnceAndTheScreenWhenLargeAgain) {
  TerminalControls controls;
  TextScreen screen(false);
  screen.attach(controls, TerminalColours{16, false}, GlyphSet::utf8());
  screen.bytes()[0] = 'Q';
  screen.resize(40, 11);
  std::string notice = screen.update();
  // The model keeps its default 80 x 25, so rowText reads just the forty columns the screen was
  // told of.
  ScreenModel model;
  model.feed(notice);
  auto rowText = [&](int row) {
    std::string text;
    for (int c = 0; c < 40; ++c) text += static_cast<char>(model.at(row, c).glyph);
    return text;
  };
  // Three lines in the middle of eleven rows, each centred in forty columns.
  EXPECT_EQ(rowText(4), "  QUORVANTELLIS needs a terminal of at  ");
  // An odd remainder goes to the right: 40 - 35 leaves 5, two spaces before the text and three
  // after.
  EXPECT_EQ(rowText(5), "  least 80 x 25. Please make this one   ");
  EXPECT_EQ(rowText(6), "                larger.                 ");
  EXPECT_EQ(screen.update(), "") << "shown once";
  screen.resize(80, 25);
  std::string frame = screen.update();
  // An empty model gets this frame alone, so the Q can only come from a redraw after the resize.
  ScreenModel fresh;
  fresh.feed(frame);
  EXPECT_EQ(fresh.at(0, 0).glyph, U'Q');
}

TEST(TextScreen, ALargerTerminalShowsTheScreenAtItsTopLeft) {
  TerminalControls controls;
  TextScreen screen(false);
  screen.attach(controls, TerminalColours{16, false}, GlyphSet::utf8());
  for (int c = 1; c <= screenColumns; ++c)
    screen.bytes()[VideoMemory::offset(c, 1)] = static_cast<std::uint8_t>('a' + c % 26);
  screen.bytes()[VideoMemory::offset(1, 2)] = 'Q';
  screen.resize(100, 30);
  // With 100 columns a full row 1 does not wrap at column 80. If the writer relied on that, the Q
  // of row 2 would land in column 81.
  ScreenModel model(true, true, 100, 30);
  model.feed(screen.update());
  EXPECT_EQ(model.at(0, 79).glyph, static_cast<char32_t>('a' + 80 % 26));
  EXPECT_EQ(model.at(0, 80).glyph, U' ') << "row 1 ends at column 80";
  EXPECT_EQ(model.at(1, 0).glyph, U'Q');
}

// The screen the system clears for a program (light grey on black) reaches
// the terminal in its own colours, so that a light theme stays light under the
// host's shell; what the system draws on it keeps its colours.
TEST(TextScreen, TheScreenHandedToAProgramIsInTheTerminalsOwnColours) {
  TerminalControls controls;
  TextScreen screen(false);
  screen.attach(controls, TerminalColours{16, false}, GlyphSet::utf8());
  for (int c = 1; c <= screenColumns; ++c) {
    screen.bytes()[VideoMemory::offset(c, 1)] = c <= 4 ? "EXIT"[c - 1] : ' ';
    screen.bytes()[VideoMemory::offset(c, 1) + 1] = 0x61;
  }
  screen.setCursor(1, 2);
  ScreenModel model;
  model.feed(screen.handOver());
  EXPECT_EQ(model.at(0, 0).glyph, U'E');
  // Column 80 holds a space, so this shows that a blank drawn with attribute 0x61 keeps its
  // background, while the rows below, not drawn on, must have the default style.
  EXPECT_EQ(model.at(0, 79).style.bg.kind, Colour::Kind::ansi);
  for (int row = 1; row < screenRows; ++row)
    for (int column = 0; column < screenColumns; ++column) {
      const ScreenModel::Cell& cell = model.at(row, column);
      ASSERT_TRUE(cell.glyph == U' ' && cell.style == Style{}) << "row " << row + 1 << ", column " << column + 1;
    }
}

TEST(TextScreen, TheCursorShowsOnlyWhileTheSystemAsksForIt) {
  TerminalControls controls;
  TextScreen screen(false);
  EXPECT_TRUE(screen.untouched());
  screen.attach(controls, TerminalColours{16, false}, GlyphSet::utf8());
  // Column comes first and both count from one, so the model finds the cursor at row 2, column 4.
  screen.setCursor(5, 3);
  ScreenModel model;
  model.feed(screen.update());
  EXPECT_FALSE(model.cursorVisible());
  screen.showCursor(true);
  model.feed(screen.update());
  EXPECT_TRUE(model.cursorVisible());
  EXPECT_EQ(model.row(), 2);
  EXPECT_EQ(model.column(), 4);
  EXPECT_EQ(screen.update(), "");
  screen.showCursor(false);
  model.feed(screen.update());
  EXPECT_FALSE(model.cursorVisible());
}

TEST(TextScreen, TheCursorOfAFieldComesBackWhenTheTerminalIsLargeAgain) {
  TerminalControls controls;
  TextScreen screen(false);
  screen.attach(controls, TerminalColours{16, false}, GlyphSet::utf8());
  screen.setCursor(5, 3);
  screen.showCursor(true);
  ScreenModel model;
  model.feed(screen.update());
  ASSERT_TRUE(model.cursorVisible());
  screen.resize(60, 20);
  model.feed(screen.update());
  EXPECT_FALSE(model.cursorVisible()) << "no caret on the notice";
  screen.resize(80, 25);
  // Neither setCursor nor showCursor is called again after the resize, so the screen has to
  // remember both and send them anew.
  model.feed(screen.update());
  EXPECT_TRUE(model.cursorVisible());
  EXPECT_EQ(model.row(), 2);
  EXPECT_EQ(model.column(), 4);
}

}  // namespace
}  // namespace qv::testing
