#include "editor/option_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/editor_rig.h"
#include "support/menu_fixture.h"

namespace qv::testing {
namespace {

// The option screen lies in window 8 at (7, 7), rows 7 to 15; the command
// window's lines from column 35, rows 4 to 22.
constexpr int lineColumn = 35;

// Option 1 of box 1: "Greet", two commands, level 5 and an access code.
struct OptionEditorTest : ::testing::Test {
  EditorRig rig;
  // Must follow rig, as it refers into rig's tables. It is bound before SetUp loads them, so the
  // tests rely on the load filling this same object.
  MenuOption& option = rig.tables.option(1, 1);

  void SetUp() override {
    writeBoxFile(rig.dir(), 1, 1, {1});
    writeOptionFile(rig.dir(), 1, 1,
                    {{1, 1, "Greet",
                      "echo one\xFE"
                      "echo two",
                      5, "SECRET"}});
    rig.writePages(1, {"Welcome"}, {"Start"});
    rig.load(1, 1, 1, 1);
    rig.tables.box(1).padText = "Session";
    option.informativeText = "Says hello";
  }
  void useCommand(const std::string& command) { option.commandString = command; }
  // Keys in the command window that keep every line there is.
  void keepLines(int count) {
    for (int i = 0; i < count; ++i) {
      rig.press(scan::end);
      rig.key('\r');
    }
    rig.key('\r');
  }
  void edit() { rig.optionEditor.editOption(); }
};

TEST_F(OptionEditorTest, TheScreenShowsWhatTheMenusShowAndNeverTheAccessCode) {
  // Inside the frame, rows 7 to 15, as the first field waits for a key.
  std::vector<std::string> rows;
  rig.m.input.onKeyRead = [&] {
    if (rows.empty())
      for (int r = 7; r <= 15; ++r) rows.push_back(trimRight(rig.text(9, r, 64), ' '));
    EXPECT_EQ(rig.m.video.screen().find("SECRET"), std::string::npos);
  };
  rig.passFields();
  keepLines(2);
  rig.key('y');
  edit();
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0].substr(0, 19), "\xCD Display Strings \xCD");
  EXPECT_EQ(rows[1], "  Menu Title> Welcome");
  EXPECT_EQ(rows[2], " Button Text> Start");
  EXPECT_EQ(rows[3], "    Pad Text> Session");
  EXPECT_EQ(rows[4], " Option Text> Greet");
  EXPECT_EQ(rows[5].substr(0, 20), "\xCD Informative Text \xCD");
  EXPECT_EQ(rows[6], "  Says hello");
  EXPECT_EQ(rows[7].substr(0, 19), "\xCD Security Levels \xCD");
  EXPECT_EQ(rows[8], " SecurityLevel> 05  AccessCode> \xFE\xFE\xFE\xFE\xFE\xFE");
}

TEST_F(OptionEditorTest, EachFieldIsStoredWhereTheMenusReadIt) {
  auto replace = [&](const std::string& text) {
    rig.press(scan::f8);
    rig.type(text + "\r");
  };
  replace("Tools of the trade");
  replace("Tools");
  replace("Box Two");
  replace("Editor");
  replace("Opens the editor");
  rig.type("7\r");
  rig.type("\r");
  keepLines(2);
  rig.key('y');
  edit();
  EXPECT_EQ(rig.tables.page(1).title.str(), "Tools of the trade");
  EXPECT_EQ(rig.tables.page(1).buttonText.str(), "Tools");
  EXPECT_EQ(rig.tables.box(1).padText.str(), "Box Two");
  EXPECT_EQ(option.optionText.str(), "Editor");
  EXPECT_EQ(option.informativeText.str(), "Opens the editor");
  EXPECT_EQ(option.securityLevel, 7);
  EXPECT_EQ(option.accessCode.str(), "SECRET");
  EXPECT_EQ(option.commandString.str(),
            "echo one\xFE"
            "echo two\xFE");
  // Row 1 shows the new title as the menus do, and both windows are closed.
  EXPECT_EQ(rig.text(1, 1, 55), centre("Tools of the trade", ' ', 55));
  EXPECT_FALSE(rig.kit.windows().isOpen(8));
  EXPECT_FALSE(rig.kit.windows().isOpen(16));
}

// An empty level or code means Enter alone on that field.
struct LevelAndCodeCase {
  const char* name;
  std::string level, code;
  int levelAfter;
  std::string codeAfter;
};
// GoogleTest finds this through the type's namespace and prints the case name on a failure instead
// of the raw bytes.
void PrintTo(const LevelAndCodeCase& c, std::ostream* os) { *os << c.name; }
class LevelAndCode : public OptionEditorTest, public ::testing::WithParamInterface<LevelAndCodeCase> {};

TEST_P(LevelAndCode, AreStoredAsTheMenusCheckThem) {
  const LevelAndCodeCase& c = GetParam();
  // Passes the five text fields, so the next keys land on the level.
  rig.type("\r\r\r\r\r");
  rig.type(c.level + "\r");
  rig.type(c.code + "\r");
  // Ends the command window at the start of line one. That empties the command, which does not
  // matter here.
  rig.key('\r');
  rig.key('y');
  edit();
  EXPECT_EQ(option.securityLevel, c.levelAfter);
  EXPECT_EQ(option.accessCode.str(), c.codeAfter);
}

INSTANTIATE_TEST_SUITE_P(Fields, LevelAndCode,
                         ::testing::Values(LevelAndCodeCase{"NothingTypedKeepsBoth", "", "", 5, "SECRET"},
                                           LevelAndCodeCase{"ATypedCodeReplacesTheStoredOneInCapitals", "12", "new1",
                                                            12, "NEW1"},
                                           LevelAndCodeCase{"ADotStandsForNoCode", "0", ".", 0, "."},
                                           LevelAndCodeCase{"ANegativeLevelIsLevelZero", "-5", "", 0, "SECRET"}),
                         [](const ::testing::TestParamInfo<LevelAndCodeCase>& p) { return std::string(p.param.name); });

TEST_F(OptionEditorTest, NAtThePromptKeepsTheFieldsAndDropsTheLineEdits) {
  rig.passFields("Other");
  rig.type("X\r\r");  // "Xecho one" alone makes the command
  rig.key('n');
  rig.type("\r\r\r\r\r\r");
  rig.type("new\r");
  keepLines(2);
  rig.key('y');
  // In the second round: the code marks once the option screen is back and
  // its code field left, and line 1 of the command window.
  std::string codeMarks;
  std::vector<std::string> lineOne;
  bool asked = false;
  rig.m.input.onKeyRead = [&] {
    const Windows& w = rig.kit.windows();
    if (w.isOpen(13)) asked = true;
    const bool secondRound = asked && !w.isOpen(13);
    if (secondRound && w.isOpen(16)) lineOne.push_back(trim(rig.text(lineColumn, 4, 40), ' '));
    if (secondRound && codeMarks.empty()) codeMarks = rig.m.video.rowBytes(15).substr(40, 6);
    EXPECT_EQ(rig.m.video.screen().find("NEW"), std::string::npos);
  };
  edit();
  EXPECT_EQ(option.optionText.str(), "Other");
  EXPECT_EQ(option.accessCode.str(), "NEW");
  EXPECT_EQ(option.commandString.str(),
            "echo one\xFE"
            "echo two\xFE");
  ASSERT_FALSE(lineOne.empty());
  EXPECT_EQ(lineOne.front(), "echo one");
  // The stored code stands as six marks after the first round.
  EXPECT_EQ(codeMarks, std::string(6, '\xFE'));
}

// --- the command lines, as the command string comes out after Y

struct CommandCase {
  const char* name;
  std::string command;
  // Queues the keys for the command window and must also close it, because the test adds the Y for
  // the prompt right after.
  std::function<void(OptionEditorTest&)> keys;
  std::string after;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
class Commands : public OptionEditorTest, public ::testing::WithParamInterface<CommandCase> {};

// "c1■c2■...■cN", with a separator after the last too when `closed`.
std::string numbered(int count, bool closed) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "c" + std::to_string(i) + (i < count || closed ? "\xFE" : "");
  return text;
}

TEST_P(Commands, MakeTheCommandString) {
  const CommandCase& c = GetParam();
  useCommand(c.command);
  rig.passFields();
  c.keys(*this);
  rig.key('y');
  edit();
  EXPECT_EQ(option.commandString.str(), c.after);
}

// 26 letters, 10 digits and 4 capitals fill a command line exactly, so one more character pushes
// out the final D.
const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";

INSTANTIATE_TEST_SUITE_P(
    Lines, Commands,
    ::testing::Values(CommandCase{"EnterAtTheStartOfLineOneLeavesNoCommand",
                                  "echo one\xFE"
                                  "echo two",
                                  [](OptionEditorTest& test) { test.rig.key('\r'); }, ""},
                      CommandCase{"EndAndEnterKeepLinesAndEnterAtTheStartOfLineThreeEnds", "one\xFEtwo\xFEthree",
                                  [](OptionEditorTest& test) {
                                    for (int i = 0; i < 2; ++i) {
                                      test.rig.press(scan::end);
                                      test.rig.key('\r');
                                    }
                                    test.rig.key('\r');
                                  },
                                  "one\xFEtwo\xFE"},
                      CommandCase{"TypingOnAFortyCharacterLineDropsItsLast", forty,
                                  [](OptionEditorTest& test) {
                                    test.rig.key('X');
                                    test.keepLines(1);
                                  },
                                  "X" + forty.substr(0, 39) + "\xFE"},
                      CommandCase{"UpFromLineOneGoesToNineteenWhoseEndMakesAllNineteenTheCommand", "one",
                                  [](OptionEditorTest& test) {
                                    test.rig.key('q');
                                    test.rig.press(scan::up);
                                    test.rig.type("z\r");
                                  },
                                  "qone" + std::string(18, '\xFE') + "z\xFE"},
                      CommandCase{"TwentyFiveCommandsLoseTwentyToTwentyFive", numbered(25, false),
                                  [](OptionEditorTest& test) { test.keepLines(19); }, numbered(19, true)},
                      CommandCase{"F8ClearsFromTheCursorAndTheLineStartsAgain", "echo one two",
                                  [](OptionEditorTest& test) {
                                    for (int i = 0; i < 8; ++i) test.rig.press(scan::right);
                                    test.rig.press(scan::f8);
                                    test.keepLines(1);
                                  },
                                  "echo one\xFE"},
                      CommandCase{"TabAndTypingPastTheEndPutsTheCharacterWhereTheCursorIs", "ab",
                                  [](OptionEditorTest& test) {
                                    test.rig.key('\t');
                                    test.rig.type("c\r\r");
                                  },
                                  "ab   c\xFE"}),
    [](const ::testing::TestParamInfo<CommandCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qv::testing
