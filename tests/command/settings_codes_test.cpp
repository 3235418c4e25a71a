/*
 * Runs [V] command lines through the translator and compares the settings tables in memory, the
 * tables read back from QVC.INI, the audit lines and the screen. The fixture marks the file by
 * editing its title, so that a test can tell a rewrite from a file left alone. Within a test,
 * tables and file carry over from one translation to the next, so the order of the cases matters.
 * The last test drives a whole run of the system instead of a single translation.
 */
#include <gtest/gtest.h>

#include <functional>

#include "command/command_rig.h"
#include "command/prompts_and_variables.h"
#include "settings/initialization_file.h"
#include "shell/system.h"
#include "support/supplied_files.h"

namespace qv {
namespace {

using testing::cmds;

struct SettingsCodesTest : ::testing::Test, testing::CommandRig {
  // The tables as the settings file holds them now.
  SettingsTables readBack() {
    // Reading into fresh tables keeps a value that is only in memory from passing as one that was
    // saved.
    SettingsTables inFile;
    readInitializationFile("QVC.INI", inFile, m.disk, kit);
    return inFile;
  }
  // Every table in memory, in the settings file's form.
  std::string tablesInMemory() {
    // The snapshot goes to a file of its own, because writing QVC.INI here would remove the hand
    // edit that rewritten() looks for.
    EXPECT_EQ(writeInitializationFile("SNAPSHOT.INI", kit.settings(), m.disk), dos::ok);
    return dir().read("SNAPSHOT.INI");
  }
  // Line 2 of the file, the writer's title, changed by hand: a rewrite puts it back.
  void editTitleByHand() {
    std::string ini = dir().read("QVC.INI");
    const std::string title = "[ QUORVANTELLIS - INITIALIZATION DATA FILE ]";
    // The title must be present: otherwise find gives npos and replace throws std::out_of_range. A
    // second edit therefore needs a rewrite in between.
    ini.replace(ini.find(title), title.size(), "edited by hand");
    dir().write("QVC.INI", ini);
  }
  bool rewritten() { return dir().read("QVC.INI").find("edited by hand") == std::string::npos; }
};

TEST_F(SettingsCodesTest, EachKindChangesItsTableAndTheFileAtOnce) {
  // The cases share one set of tables: the first turns switch 2 on and the second turns it off
  // again. Some numbers are brought to a limit instead of refused: for numeric 1, 90 becomes 60
  // while 0 and "soon" become 1, and for numeric 2, 45 becomes 30.
  const struct {
    std::vector<std::string> commands;
    std::function<bool(const SettingsTables&)> holds;
  } cases[] = {
      {{"[V] T 02"}, [](const SettingsTables& t) { return t.switchOn(2); }},  // off in the supplied file
      {{"[v] t 2"}, [](const SettingsTables& t) { return !t.switchOn(2); }},
      {{"[V] T 10"}, [](const SettingsTables& t) { return t.switchOn(10); }},
      {{"[%] 90", "[V] N 01 %1"}, [](const SettingsTables& t) { return t.numeric(1) == 60; }},
      {{"[%] 0", "[V] N 01 %1"}, [](const SettingsTables& t) { return t.numeric(1) == 1; }},
      {{"[%] soon", "[V] N 01 %1"}, [](const SettingsTables& t) { return t.numeric(1) == 1; }},
      {{"[%] 45", "[V] N 02 %1"}, [](const SettingsTables& t) { return t.numeric(2) == 30; }},
      {{"[%] 12", "[V] N 03 %1"}, [](const SettingsTables& t) { return t.numeric(3) == 12; }},
      {{"[%] 500", "[V] N 08 %1"}, [](const SettingsTables& t) { return t.numeric(8) == 500; }},
      {{"[%] 14", "[V] C 01 02 %1"}, [](const SettingsTables& t) { return t.colourSet(1).bodyFore == 14; }},
      {{"[V] C 05 13 03"}, [](const SettingsTables& t) { return t.colourSet(5).frameStyle == 3; }},
      {{"[%] 3", "[%] 8", "[%] 200", "[V] C %1 %2 %3"},
       [](const SettingsTables& t) { return t.colourSet(3).frameFore == 200; }},
      {{"[%] x", "[%] 57", "[V] P 01 %2"}, [](const SettingsTables& t) { return t.paletteRow(1)[1] == 57; }},
      {{"[%] 9", "[V] P 15 %1"}, [](const SettingsTables& t) { return t.paletteRow(1)[15] == 9; }},
      {{"[%] Gone fishing", "[V] S 01 %1"}, [](const SettingsTables& t) { return t.string(1) == "Gone fishing"; }},
      // What the menu's author wrote may name the shell.
      {{"[%] /bin/dash", "[V] S 02 %1"}, [](const SettingsTables& t) { return t.string(2) == "/bin/dash"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(cmds(c.commands));
    EXPECT_EQ(translate(cmds(c.commands)), "<none>");
    EXPECT_TRUE(c.holds(kit.settings()));
    EXPECT_TRUE(c.holds(readBack()));
  }
  // Palette registers change at once too.
  EXPECT_EQ(m.video.palette()[1], 57);
  EXPECT_EQ(m.video.palette()[15], 9);
}

// Each change is on record with the setting, its old and its new value: the
// value as the table took it, after the limits of its setting.
TEST_F(SettingsCodesTest, EachChangeIsRecordedWithTheSettingsOldAndNewValue) {
  // The old values depend on the order: the second toggle of switch 8 starts from the 0 the first
  // one left. The 0 given for numeric 1 is recorded as 1, the value after its limit.
  const struct {
    std::vector<std::string> commands;
    std::string recorded;
  } cases[] = {
      {{"[V] T 08"}, "setting=switch-8 old-value=1 value=0"},
      {{"[V] T 08"}, "setting=switch-8 old-value=0 value=1"},
      {{"[%] 0", "[V] N 01 %1"}, "setting=numeric-1 old-value=60 value=1"},
      {{"[%] 20", "[V] N 07 %1"}, "setting=numeric-7 old-value=99 value=20"},
      {{"[%] 14", "[V] C 01 02 %1"}, "setting=colour-1.2 old-value=15 value=14"},
      {{"[%] 57", "[V] P 01 %1"}, "setting=palette-1 old-value=1 value=57"},
      {{"[%] /bin/dash", "[V] S 02 %1"}, "setting=string-2 old-value=/bin/sh value=/bin/dash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(cmds(c.commands));
    m.audit.lines.clear();
    translate(cmds(c.commands));
    ASSERT_EQ(m.audit.lines.size(), 1u);
    const std::string text = m.audit.text();
    EXPECT_EQ(text.substr(0, text.find(' ')), "setting-changed");
    // The search begins at the blank before "setting=" and the +1 skips it, so whatever stands
    // between the event name and the setting is not compared.
    EXPECT_EQ(text.substr(text.find(" setting=") + 1), c.recorded + "\n");
  }
  // A line that changes nothing, or is refused, is not on record.
  m.audit.lines.clear();
  m.input.type("/tmp/mine");
  m.input.byte(13);
  // The keys queued above answer the [?] prompt, so the last line offers typed text for string 2
  // and is refused. The lines before it change no table.
  translate(cmds({"[V] T 11", "[V] Q 01", "[V] C 16 17 07", "[?] S Shell?", "[V] S 02 %1"}));
  EXPECT_EQ(m.audit.text(), "");
}

TEST_F(SettingsCodesTest, ASwitchToggledIsItsFieldInTheFile) {
  translate("[V] T 02");
  std::string ini = dir().read("QVC.INI");
  // Each switch is a field three characters wide, in order from switch 1, so switch 2 is the
  // second field.
  EXPECT_NE(ini.find("[SWI]\r\n  0  1  0  0  1  0  0  1  0  0\r\n"), std::string::npos);
  translate("[V] T 02");
  ini = dir().read("QVC.INI");
  EXPECT_NE(ini.find("[SWI]\r\n  0  0  0  0  1  0  0  1  0  0\r\n"), std::string::npos);
}

TEST_F(SettingsCodesTest, EveryLineLeavesNothingForTheLauncher) {
  // The settings line empties what was written before it, so DIR is lost here. In the next case
  // DIR comes after it and stays.
  EXPECT_EQ(translate(cmds({"DIR", "[V] T 01"})), "<none>");
  EXPECT_FALSE(outcome.batchHasContent);
  EXPECT_EQ(translate(cmds({"[V] T 01", "DIR"})), "@DIR\r\n");
  EXPECT_TRUE(outcome.batchHasContent);
  EXPECT_EQ(translate(cmds({"DIR", "[V] T 99"})), "<none>");  // an ignored line too
}

TEST_F(SettingsCodesTest, NoChangeStillRewritesTheFile) {
  // Colour set 16 exists but bytes 0 and 17 do not, and Q is no kind of setting. These lines leave
  // the tables alone yet still write the file, unlike a set number out of range, which the next
  // test covers.
  for (const char* line : {"[V] C 16 00 07", "[V] C 16 17 07", "[V] Q 01"}) {
    SCOPED_TRACE(line);
    editTitleByHand();
    const std::string before = tablesInMemory();
    EXPECT_EQ(translate(line), "<none>");
    EXPECT_TRUE(rewritten());
    EXPECT_EQ(tablesInMemory(), before);
  }
}

TEST_F(SettingsCodesTest, NumbersOutsideTheTablesIgnoreTheLine) {
  // With the title edited, even a rewrite of unchanged tables would make the file differ from this
  // copy.
  editTitleByHand();
  const std::string file = dir().read("QVC.INI");
  const std::string inMemory = tablesInMemory();
  for (const char* line :
       {"[V] T 00", "[V] T 11", "[V] T", "[V] N 00 %1", "[V] N 11 %1", "[V] C 00 01 07", "[V] C 17 01 07",
        "[V] C %1 01 07", "[V] P 16 %1", "[V] P -1 %1", "[V] S 00 %1", "[V] S 11 %1"}) {
    SCOPED_TRACE(line);
    // Variable 1 holds 20, so the lines that use it as their value have one to take and fail on
    // their number alone. In "[V] C %1 01 07" the 20 is itself the set number, above the last set,
    // 16.
    EXPECT_EQ(translate(cmds({"[%] 20", line})), "<none>");
    EXPECT_EQ(dir().read("QVC.INI"), file);
    EXPECT_EQ(tablesInMemory(), inMemory);
  }
}

TEST_F(SettingsCodesTest, TypedTextNeverNamesTheShell) {
  const std::string shell = kit.settings().string(setting::commandProcessor);
  editTitleByHand();
  m.input.type("/tmp/mine");
  m.input.byte(13);
  // The variable comes from a [?] prompt here. The same line with a [%] variable is accepted in
  // the first test, so the origin of the text decides, not its content.
  EXPECT_EQ(translate(cmds({"[?] S Shell?", "[V] S 02 %1"})), "<none>");
  EXPECT_EQ(kit.settings().string(setting::commandProcessor), shell);
  EXPECT_FALSE(rewritten());
  EXPECT_EQ(shownMessages, std::vector<std::string>{"You Are NOT Authorized to Access This Operation!"});

  // Typed text may be the blanker's message.
  m.input.type("Back soon");
  m.input.byte(13);
  translate(cmds({"[?] S Message?", "[V] S 01 %1"}));
  EXPECT_EQ(readBack().string(1), "Back soon");
}

TEST_F(SettingsCodesTest, ColourChangeShowsAtOnceWithThePromptWindowClosed) {
  const ColourSet& one = kit.settings().colourSet(1);
  // Starting as true makes the test fail if the key hook below never runs.
  bool promptOpen = true;
  std::uint8_t userLine = 0;
  std::string userText;
  // The hook runs while [P] waits for its key, so it sees the screen in the middle of the
  // translation, after the colour change. [W] had opened the window, and only the [V] line stands
  // between that and the wait.
  m.input.onKeyRead = [&] {
    promptOpen = kit.windows().isOpen(window::dataEntry);
    userLine = m.video.attr(2, 4);
    userText = m.video.text(2, 4, 13);
  };
  m.input.type("x");
  // Byte 10 is the bar's foreground, which the current user's line shows.
  translate(cmds({"[W]", "[%] 14", "[V] C 01 10 %1", "[P]"}));
  EXPECT_FALSE(promptOpen);
  EXPECT_EQ(userLine, VideoKit::makeAttr(14, one.barBack));
  EXPECT_EQ(userText, "CurrentUser> ");
}

TEST_F(SettingsCodesTest, AFileThatCannotBeWrittenSaysSoAndTheChangeStays) {
  const std::string file = dir().read("QVC.INI");
  // The failure is set on creating QVC.$$$, not QVC.INI, so the settings file must still hold its
  // old bytes afterwards.
  m.disk.failNext(testing::ScriptedDisk::Operation::create, dos::accessDenied, "QVC.$$$");
  translate("[V] T 02");
  EXPECT_EQ(shownMessages, std::vector<std::string>{"File WRITE Error Occurred."});
  EXPECT_TRUE(kit.settings().switchOn(2));
  EXPECT_EQ(dir().read("QVC.INI"), file);
  // This run goes by the change: it is on record, unsaved.
  const std::string text = m.audit.text();
  EXPECT_EQ(text.substr(text.find(" setting=")), " setting=switch-2 old-value=0 value=1 saved=no\n");
}

// An option of settings codes only: the menus come back, and the run goes on
// until the user leaves.
TEST(SettingsCodesRun, AnOptionOfSettingsCodesReturnsToTheMenus) {
  testing::ScriptedMachine m;
  const testing::TemporaryDirectory& dir = *m.ownDirectory;
  testing::installSuppliedFiles(dir);
  testing::setSwitch(dir, 8, false);
  testing::writeOptionFile(dir, 1, 1, {{1, 1, "Click", cmds({"[V] T 02", "[%] 7", "[V] N 03 %1"})}});
  testing::writeBoxFile(dir, 1, 1, {1});
  // Each key gets an idle step before it, since a key queued without one would be dropped as typed
  // ahead. The keys are Enter, Escape and "y".
  for (int key : {13, 27, int{'y'}}) {
    m.input.idle(1);  // the menus drop keys typed ahead
    m.input.byte(static_cast<std::uint8_t>(key));
  }
  EXPECT_EQ(runSystem(m.machine(), {"L011101"}).exitCode, 0);
  // An empty queue shows that the run read all three keys, which it could not do had it ended
  // right after the option.
  EXPECT_TRUE(m.input.empty());
  EXPECT_FALSE(dir.exists("QVEXEC.BAT"));
  const std::string ini = dir.read("QVC.INI");
  EXPECT_NE(ini.find("[SWI]\r\n  0  1  0"), std::string::npos);
  // The third field is numeric 3, which the option set to 7 through variable 1.
  EXPECT_NE(ini.find("[SET]\r\n  5  2  7 50"), std::string::npos);
}

}  // namespace
}  // namespace qv
