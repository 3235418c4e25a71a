#include <gtest/gtest.h>

#include "command/command_rig.h"
#include "command/prompt_window.h"

namespace qv {
namespace {

using testing::cmds;

constexpr int top = PromptWindow::top;
constexpr int textColumn = PromptWindow::left + 5;

struct PromptTest : ::testing::Test, testing::CommandRig {
  PromptTest() {
    // Remember every pause, and keep the rig's own look at the messages.
    auto messagesSeen = m.clock.onPause;
    m.clock.onPause = [this, messagesSeen](std::uint32_t ms) {
      pauses.push_back(ms);
      if (ms == 400) atWrap = m.video.screen();
      messagesSeen(ms);
    };
    // The screen as each key is read.
    m.input.onKeyRead = [this] { atKeys.push_back(m.video.screen()); };
  }
  const ColourSet& colours() { return kit.settings().colourSet(window::dataEntry); }
  // Row `row` of a screen of `screen()`, from `column`, `width` characters.
  static std::string cut(const std::string& screen, int row, int column, int width) {
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) start = screen.find('\n', start) + 1;
    std::string line = screen.substr(start, screen.find('\n', start) - start);
    // Code page 437 glyphs are several bytes in UTF-8: count characters.
    std::size_t at = 0;
    for (int c = 1; c < column && at < line.size(); ++c)
      at += (line[at] & 0x80) ? ((line[at] & 0xE0) == 0xC0 ? 2 : 3) : 1;
    std::size_t end = at;
    for (int c = 0; c < width && end < line.size(); ++c)
      end += (line[end] & 0x80) ? ((line[end] & 0xE0) == 0xC0 ? 2 : 3) : 1;
    return line.substr(at, end - at);
  }
  std::vector<std::uint32_t> pauses;
  std::vector<std::string> atKeys;
  std::string atWrap;
};

TEST_F(PromptTest, NumberAskedInAFreshWindowBeforeAnyBatchLine) {
  const auto before = m.video.cells();
  bool batchEmpty = false, windowOpen = false;
  std::uint8_t markAttr = 0, fieldAttr = 0;
  m.input.onKeyRead = [&] {
    if (!atKeys.empty()) return;
    atKeys.push_back(m.video.screen());
    batchEmpty = dir().size("QVEXEC.BAT") == 0;
    windowOpen = kit.windows().isOpen(window::dataEntry);
    markAttr = m.video.attr(textColumn, top + 2);
    fieldAttr = m.video.attr(textColumn + 5, top + 2);
  };
  m.input.type("3");
  m.input.byte(13);
  EXPECT_EQ(translate(cmds({"[W]", "[?] N How many copies?", "COPY %1 LPT1"})), "@COPY 3 LPT1\r\n");

  ASSERT_EQ(atKeys.size(), 1u);
  const std::string& s = atKeys[0];
  EXPECT_TRUE(batchEmpty);
  EXPECT_TRUE(windowOpen);
  EXPECT_EQ(cut(s, top, 9, 1), "╔");  // the frame, at the window's corners
  EXPECT_EQ(cut(s, top + 11, 72, 1), "╝");
  EXPECT_EQ(cut(s, top + 1, textColumn, 18), "How many copies?  ");
  EXPECT_EQ(cut(s, top + 2, textColumn, 6), "■    0");
  EXPECT_EQ(markAttr, VideoKit::makeAttr(colours().noticeFore, colours().bodyBack));
  EXPECT_EQ(fieldAttr, VideoKit::makeAttr(colours().accentFore, colours().bodyBack));
  // Closed at the end of the translation: the screen under it is back.
  EXPECT_FALSE(kit.windows().isOpen(window::dataEntry));
  EXPECT_EQ(m.video.cells(), before);
}

TEST_F(PromptTest, AnswersOfEachType) {
  // Text, as typed; a real number in the calculator's form; a prompt without
  // a text puts its field on the first row.
  m.input.type("John Smith");
  m.input.byte(13);
  m.input.type("25.5");
  m.input.byte(13);
  m.input.type("7");
  m.input.byte(13);
  EXPECT_EQ(translate(cmds({"[W]", "[?] S Your name?", "[?] R Amount?", "[?] n", "ECHO %1 %2 %3"})),
            "@ECHO John Smith 25.5 7\r\n");
  ASSERT_EQ(atKeys.size(), 18u);
  EXPECT_EQ(cut(atKeys[0], top + 2, textColumn, 3), "■  ");  // the text field starts empty, two columns on
  EXPECT_EQ(cut(atKeys[11], top + 4, textColumn, 16), "■       0.000000");
  EXPECT_EQ(cut(atKeys.back(), top + 5, textColumn, 6), "■    7");
}

TEST_F(PromptTest, PromptsWriteIntoTheAreaWithoutOpeningTheWindow) {
  m.input.type("ab");
  m.input.byte(13);
  EXPECT_EQ(translate(cmds({"[?] S Name?", "ECHO %1"})), "@ECHO ab\r\n");
  EXPECT_EQ(cut(atKeys[0], top + 1, textColumn, 5), "Name?");
  EXPECT_FALSE(kit.windows().isOpen(window::dataEntry));
  // Nothing was opened, so nothing is put back: the text stays.
  EXPECT_EQ(m.video.text(textColumn, top + 1, 5), "Name?");
}

TEST_F(PromptTest, OtherTypeLettersAskNothingButTakeTheirVariable) {
  EXPECT_EQ(translate(cmds({"[?] X Nothing to ask", "[%] B", "ECHO [%1%2]"})), "@ECHO [B]\r\n");
}

TEST_F(PromptTest, ZeroEmptiesTheVariablesAndTheNextPromptFillsTheFirst) {
  m.input.type("q");
  m.input.byte(13);
  EXPECT_EQ(translate(cmds({"[%] A", "[%] B", "[?] 0", "[?] S Again?", "ECHO %1%2."})), "@ECHO q.\r\n");
}

TEST_F(PromptTest, TenthVariableIsNotAskedFor) {
  std::vector<std::string> lines(9, "[%] v");
  lines.push_back("[?] S Never asked");
  lines.push_back("ECHO %9");
  EXPECT_EQ(translate(cmds(lines)), "@ECHO v\r\n");
  EXPECT_TRUE(atKeys.empty());
}

TEST_F(PromptTest, FifthPromptWaitsThenStartsAnEmptyWindow) {
  std::vector<std::string> lines{"[W]"};
  for (int i = 1; i <= 5; ++i) {
    lines.push_back("[?] N Question " + std::to_string(i));
    m.input.type(std::to_string(i));
    m.input.byte(13);
  }
  lines.push_back("ECHO %1%2%3%4%5");
  EXPECT_EQ(translate(cmds(lines)), "@ECHO 12345\r\n");

  EXPECT_EQ(pauses, (std::vector<std::uint32_t>{400}));
  // The fourth prompt could still be read during the pause, at its rows 7 and 8.
  EXPECT_EQ(cut(atWrap, top + 7, textColumn, 10), "Question 4");
  EXPECT_EQ(cut(atWrap, top + 8, textColumn, 6), "■    4");
  // The fifth stands at the top of an empty window.
  const std::string& fifth = atKeys.back();
  EXPECT_EQ(cut(fifth, top + 1, textColumn, 10), "Question 5");
  for (int row = top + 3; row <= top + 8; ++row) EXPECT_EQ(cut(fifth, row, 10, 62), std::string(62, ' ')) << row;
}

TEST_F(PromptTest, ShownLinesMoveDownAndTheTenthStartsAnEmptyWindow) {
  m.input.type("x");
  EXPECT_EQ(translate(cmds({"[W]", "[!] Hi", "[!]", "[!] 3", "[!] x", "[!] There", "[P]"})), "<none>");
  ASSERT_EQ(atKeys.size(), 1u);
  EXPECT_EQ(cut(atKeys[0], top + 1, textColumn, 2), "Hi");
  // One empty row, three more; "[!] x" has no form and does nothing.
  EXPECT_EQ(cut(atKeys[0], top + 6, textColumn, 5), "There");
  for (int row : {top + 2, top + 3, top + 4, top + 5, top + 7})
    EXPECT_EQ(cut(atKeys[0], row, textColumn, 5), "     ") << row;

  atKeys.clear();
  std::vector<std::string> lines{"[W]"};
  for (int i = 1; i <= 10; ++i) lines.push_back("[!] L" + std::to_string(i));
  lines.push_back("[P]");
  m.input.type("x");
  translate(cmds(lines));
  EXPECT_EQ(pauses, (std::vector<std::uint32_t>{400}));
  EXPECT_EQ(cut(atWrap, top + 9, textColumn, 2), "L9");
  EXPECT_EQ(cut(atKeys[0], top + 1, textColumn, 3), "L10");
  EXPECT_EQ(cut(atKeys[0], top + 2, textColumn, 2), "  ");
}

TEST_F(PromptTest, AnyKeyOnTheFrameReadsAWholeKey) {
  std::uint8_t promptAttr = 0;
  m.input.onKeyRead = [&] {
    atKeys.push_back(m.video.screen());
    if (atKeys.size() == 1) promptAttr = m.video.attr(46, 18);
  };
  // An extended key is two bytes, both taken by the first [P]; the second
  // waits for the "x".
  keys({-scan::f1, 'x'});
  translate(cmds({"[W]", "[P]", "[P]"}));
  EXPECT_TRUE(m.input.empty());
  ASSERT_FALSE(atKeys.empty());
  EXPECT_EQ(cut(atKeys[0], 18, 46, 24), " Any Key to Continue... ");
  EXPECT_EQ(promptAttr, VideoKit::makeAttr(14, colours().bodyBack) | 0x80);
}

TEST_F(PromptTest, TheFrameComesBackAfterAnyKey) {
  std::string frameAfter;
  std::uint8_t frameAttr = 0;
  int keysRead = 0;
  m.input.type("x");
  m.input.onKeyRead = [&] {
    // The second key is read by the field of the [?] after the [P].
    if (++keysRead == 2) {
      frameAfter = m.video.text(46, 18, 25);
      frameAttr = m.video.attr(46, 18);
    }
  };
  m.input.byte(13);
  translate(cmds({"[W]", "[P]", "[?] N", "ECHO %1"}));
  EXPECT_EQ(frameAfter, std::string(25, '\xCD'));
  EXPECT_EQ(frameAttr, VideoKit::makeAttr(colours().frameFore, colours().frameBack));
}

TEST_F(PromptTest, DelayPausesNinetyMillisecondsAStep) {
  translate(cmds({"[D] 5", "[D] 0", "[D] x", "[D] -2", "[D]"}));
  EXPECT_EQ(pauses, (std::vector<std::uint32_t>{450}));
}

TEST_F(PromptTest, LongPromptStaysInsideTheFrame) {
  m.input.byte(13);
  translate(cmds({"[W]", "[?] N " + std::string(70, 'Q')}));
  EXPECT_EQ(cut(atKeys[0], top + 1, 71, 2), "Q║");
}

TEST_F(PromptTest, F1InAPromptAsksForTheCommandLanguagesTopic) {
  keys({-scan::f1, 'a', 13});
  EXPECT_EQ(translate(cmds({"[?] S Name?", "ECHO %1"})), "@ECHO a\r\n");
  ASSERT_EQ(help.calls.size(), 1u);
  EXPECT_EQ(help.calls[0].key, "XXXXX");
}

}  // namespace
}  // namespace qv
