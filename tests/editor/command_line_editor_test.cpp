/*
 * Plays prepared keys into the editor of command lines and checks the table, the returned count
 * and the screen. A test lines up all its keys first and then calls edit(), which returns only
 * when those keys have led out of the editor, so the way out must be among them. Enter at the
 * start of a line ends the editing, and the count is the number of lines above it; further along a
 * line, Enter goes on to the next. What is on the screen between two keys is read from a callback
 * at each key read.
 */
#include "editor/command_line_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command/command_line_table.h"
#include "editor/editor_rig.h"

namespace qv::testing {
namespace {

// The command window at (30, 3): line i at column 35 of row 3 + i, the
// counter at column 55 of row 23.
constexpr int lineColumn = 35;
int rowOf(int line) { return 3 + line; }

struct CommandLineEditorTest : ::testing::Test {
  EditorRig rig;
  CommandLineTable table;
  // No editing has run yet; a finished one gives zero or more.
  int count = -1;

  // The lines of `command` edited with the keys lined up before.
  void edit(const std::string& command) {
    // The table is filled first because the window is opened from it.
    splitCommandString(command, table);
    rig.commandLines.openCommandWindow(table);
    count = rig.commandLines.editCommandLines(table);
  }
  // Leaves without ending a line that holds text: line 19 is left empty.
  void leaveFromLineNineteen(int from) {
    for (int l = from; l > 0; --l) rig.press(scan::up);
    rig.key('\r');
  }
  std::vector<std::string> lines(int upTo) const {
    std::vector<std::string> l;
    for (int i = 1; i <= upTo; ++i) l.push_back(table.line(i));
    return l;
  }
  // Gives at most the 40 columns inside the window, without trailing blanks; the table has the
  // whole line.
  std::string shownLine(int line) const { return trimRight(rig.text(lineColumn, rowOf(line), 40), ' '); }
};

TEST_F(CommandLineEditorTest, TwoCommandsShowAsTwoLinesAndALongOneStaysInsideTheWindow) {
  const std::string sixty(60, 'x');
  std::vector<std::string> shown;
  rig.m.input.onKeyRead = [&] {
    // Copies on the first read only, when the window is painted and no key has acted yet.
    if (shown.empty())
      for (int l = 1; l <= 3; ++l) shown.push_back(rig.text(33, rowOf(l), 44));
  };
  rig.key('\r');
  // The literals are split because the "e" of "echo" would be read as a further hex digit of \xFE.
  edit(
      "echo one\xFE"
      "echo two\xFE" +
      sixty);
  ASSERT_EQ(shown.size(), 3u);
  // The mark, the line in 40 columns, the margin and the frame.
  EXPECT_EQ(shown[0], "\xFE " + padRight("echo one", ' ', 40) + " \xBA");
  EXPECT_EQ(shown[1], "\xFE " + padRight("echo two", ' ', 40) + " \xBA");
  EXPECT_EQ(shown[2], "\xFE " + std::string(40, 'x') + " \xBA");
  EXPECT_EQ(count, 0);
}

TEST_F(CommandLineEditorTest, TheCursorShowsAtTheTypingPlaceWhileTheLinesEdit) {
  struct Seen {
    bool shown;
    int column, row;
  };
  std::vector<Seen> seen;
  rig.m.input.onKeyRead = [&] {
    Seen s{rig.m.video.cursorShown(), 0, 0};
    rig.m.video.cursor(s.column, s.row);
    seen.push_back(s);
  };
  rig.key('a');
  rig.key('\r');
  rig.key('\r');
  edit("");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].shown && seen[0].column == lineColumn && seen[0].row == rowOf(1));
  EXPECT_TRUE(seen[1].shown && seen[1].column == lineColumn + 1 && seen[1].row == rowOf(1));
  EXPECT_TRUE(seen[2].shown && seen[2].column == lineColumn && seen[2].row == rowOf(2));
  EXPECT_FALSE(rig.m.video.cursorShown());
}

TEST_F(CommandLineEditorTest, UpAndDownWrapOverNineteenLinesAndTheLineLeftKeepsItsEdits) {
  rig.key('q');
  rig.press(scan::up);  // line 19
  rig.key('z');
  rig.press(scan::down);  // line 1 again
  rig.press(scan::end);
  rig.key('\r');
  rig.key('\r');
  edit("one");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(table.line(1), "qone");
  EXPECT_EQ(table.line(19), "z");
  EXPECT_EQ(shownLine(19), "z");
}

TEST_F(CommandLineEditorTest, F2OnLineNineteenEmptiesIt) {
  std::string nineteen;
  for (int i = 1; i <= 19; ++i) nineteen += "c" + std::to_string(i) + "\xFE";
  rig.press(scan::up);
  // There is no line below for the text to move to, so "c19" is lost and the 18 lines above stay
  // in place.
  rig.press(scan::f2);
  rig.key('\r');
  edit(nineteen);
  EXPECT_EQ(count, 18);
  EXPECT_EQ(table.line(18), "c18");
  EXPECT_EQ(table.line(19), "");
  EXPECT_EQ(shownLine(19), "");
}

// A character taken out with Del is gone from the line before the line key acts.
struct LineKeyCase {
  const char* name;
  std::function<void(EditorRig&)> keys;
  std::vector<std::string> lines;
  std::string clipboard;
};
void PrintTo(const LineKeyCase& c, std::ostream* os) { *os << c.name; }
class LineKeys : public CommandLineEditorTest, public ::testing::WithParamInterface<LineKeyCase> {};

TEST_P(LineKeys, ActOnTheLineAsEditedSoFar) {
  GetParam().keys(rig);
  leaveFromLineNineteen(1);
  edit(
      "abc\xFE"
      "def");
  EXPECT_EQ(count, 18);
  EXPECT_EQ(lines(3), GetParam().lines);
  EXPECT_EQ(rig.commandLines.commandClipboard(), GetParam().clipboard);
}

INSTANTIATE_TEST_SUITE_P(Editor, LineKeys,
                         ::testing::Values(LineKeyCase{"F2InsertsAnEmptyLine",
                                                       [](EditorRig& r) {
                                                         r.press(scan::del);
                                                         r.press(scan::f2);
                                                       },
                                                       {"", "bc", "def"},
                                                       ""},
                                           LineKeyCase{"F3DeletesTheLine",
                                                       [](EditorRig& r) {
                                                         r.press(scan::del);
                                                         r.press(scan::f3);
                                                       },
                                                       {"def", "", ""},
                                                       ""},
                                           LineKeyCase{"F5CutsTheLine",
                                                       [](EditorRig& r) {
                                                         r.press(scan::del);
                                                         r.press(scan::f5);
                                                       },
                                                       {"def", "", ""},
                                                       "bc"},
                                           LineKeyCase{"F4CopiesAndF6InsertsTheCopy",
                                                       [](EditorRig& r) {
                                                         r.press(scan::f4);
                                                         r.press(scan::del);
                                                         r.press(scan::f6);
                                                       },
                                                       {"abc", "bc", "def"},
                                                       "abc"},
                                           LineKeyCase{"LineKeysNeedTheCursorAtTheStart",
                                                       [](EditorRig& r) {
                                                         r.press(scan::right);
                                                         // With the cursor one column in, none of the four
                                                         // may act: the lines stay as they were and nothing
                                                         // is copied.
                                                         for (std::uint8_t f : {scan::f2, scan::f3, scan::f4, scan::f5})
                                                           r.press(f);
                                                         r.press(scan::home);
                                                       },
                                                       {"abc", "def", ""},
                                                       ""}),
                         [](const ::testing::TestParamInfo<LineKeyCase>& p) { return std::string(p.param.name); });

TEST_F(CommandLineEditorTest, F6WithNothingCopiedSaysSoAndTheLineStaysAsItWas) {
  rig.press(scan::right);
  // The cursor is not at the start here, and the message comes all the same.
  rig.press(scan::f6);
  leaveFromLineNineteen(1);
  edit("abc");
  EXPECT_EQ(rig.shownMessages, (std::vector<std::string>{"Command Paste Buffer is Empty!"}));
  EXPECT_EQ(lines(2), (std::vector<std::string>{"abc", ""}));
}

TEST_F(CommandLineEditorTest, TheCounterCountsEveryCharacterBeforeTheCursor) {
  std::vector<std::string> counters;
  rig.m.input.onKeyRead = [&] { counters.push_back(trim(rig.text(55, 23, 3), ' ')); };
  rig.press(scan::right);
  rig.press(scan::end);
  rig.key('\r');
  rig.press(scan::right);
  rig.press(scan::up);
  rig.press(scan::up);  // line 19: lines 1 and 2 with their separators and 16 empty ones before it
  rig.key('\r');
  edit(
      "ab\xFE"
      "cd");
  // Two reads for each extended key, one for Enter.
  EXPECT_EQ(counters, (std::vector<std::string>{"255", "255", "254", "254", "253", "252", "252", "251", "251", "255",
                                                "255", "233"}));
}

TEST_F(CommandLineEditorTest, F1ShowsTheTopicOfTheCommandLines) {
  rig.press(scan::f1);
  // Help does not end the editing, so Enter is still needed to leave.
  rig.key('\r');
  edit("abc");
  ASSERT_EQ(rig.help.calls.size(), 1u);
  // The help of the rig records its calls, so the topic can be checked by its key.
  EXPECT_EQ(rig.help.calls[0].key, "CMD01");
}

// --- F10

struct PickCase {
  const char* name;
  // Presses of Right before F10. What stands before the cursor is kept: five presses pass "echo "
  // and leave only "xyz" to be replaced.
  int cursorMoves;
  std::string line;
};
class PickIntoTheLine : public CommandLineEditorTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickIntoTheLine, ReplacesWhatStandsFromTheCursor) {
  // Written before edit(), since the list is needed while the prepared keys run; its first entry
  // is the one picked.
  rig.dir().write("DOS.LST", "ls -l\r\npwd\r\n");
  for (int i = 0; i < GetParam().cursorMoves; ++i) rig.press(scan::right);
  rig.press(scan::f10);
  rig.popupItem(6);  // the shell commands
  rig.key('\r');     // the first of them
  rig.key('\r');     // the line ends after what was picked
  rig.key('\r');
  edit("echo xyz");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(table.line(1), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Editor, PickIntoTheLine,
                         ::testing::Values(PickCase{"AtTheStartTheLineBecomesThePick", 0, "ls -l"},
                                           PickCase{"InsideIt", 5, "echo ls -l"}),
                         [](const ::testing::TestParamInfo<PickCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qv::testing
