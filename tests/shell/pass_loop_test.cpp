/*
 * Runs the whole system against a scripted machine and checks what it leaves behind, chiefly the
 * text of QVEXEC.BAT. Each test writes option and box files into the machine's temporary
 * directory, queues keys, then runs with a launch code such as X023405, read as level 02, page 3,
 * box 4, option 05. Mode X goes straight to the option, while mode L opens the menus and so needs
 * queued keys to get out. Files, keys, clock and recorded program runs belong to one machine per
 * test, so they carry over between runs inside a test. Everything a run reads has to be set up
 * before that run starts.
 */
#include <gtest/gtest.h>

#include "platform/testing/scripted_machine.h"
#include "shell/system.h"
#include "support/menu_fixture.h"
#include "support/supplied_files.h"

namespace qv {
namespace {

using testing::cmds;
using testing::OptionAt;
using testing::ScriptedDisk;
using testing::ScriptedMachine;

struct PassLoopTest : ::testing::Test {
  ScriptedMachine m;
  const testing::TemporaryDirectory& dir() { return *m.ownDirectory; }

  void SetUp() override {
    testing::installSuppliedFiles(dir());
    testing::setSwitch(dir(), 8, false);  // no logon in the way: these stories are about the pass loop
    // The first record is the current user and the second starts the list of known users. Both are
    // ALICE at level 50, so an L or X start finds her logged on and options up to that level are
    // open.
    dir().write("QV.USR",
                testing::userRecordBytes("ALICE", "SECRET", 50) + testing::userRecordBytes("ALICE", "SECRET", 50));
  }
  // The list holds only the launch code, without a program name in front.
  RunOutcome run(const std::vector<std::string>& args) { return runSystem(m.machine(), args); }
  // One option at level 1, page 1, box 1, option 1 (the box has `count` options).
  void option(const std::string& command, int count = 1) {
    testing::writeOptionFile(dir(), 1, 1, {{1, 1, "Only", command}});
    testing::writeBoxFile(dir(), 1, 1, {count});
  }
  // Esc, then Y to the exit question. The menus flush keys typed ahead, so
  // each one waits a moment.
  void leave() {
    m.input.idle(1);
    m.input.byte(27);
    m.input.type("y");
  }
  // The marker keeps a missing batch apart from an empty one. Both occur: a relaunch code of odd
  // length leaves an empty file, while a list of setting codes leaves none.
  std::string batch() { return dir().exists("QVEXEC.BAT") ? dir().read("QVEXEC.BAT") : "<none>"; }
};

// Neither zero nor two arguments is an error, so the exit code stays 0. The missing QV01.BOD and
// the zero mode sets show that the run ended before it made data files or touched the screen.
TEST_F(PassLoopTest, WrongArgumentCountEndsAtOnceTouchingNothing) {
  EXPECT_EQ(run({}).exitCode, 0);
  EXPECT_EQ(run({"X011101", "X011101"}).exitCode, 0);
  EXPECT_FALSE(dir().exists("QV01.BOD"));
  EXPECT_EQ(m.video.modeSets(), 0);
}

struct TranslationCase {
  // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
  // digits or underscores.
  const char* name;
  std::string command;
  std::string batch;  // "<none>" when no QVEXEC.BAT is left
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TranslationCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TranslationCase& c, std::ostream* os) { *os << c.name; }

class Translation : public PassLoopTest, public ::testing::WithParamInterface<TranslationCase> {};

TEST_P(Translation, WritesTheBatch) {
  option(GetParam().command);
  RunOutcome outcome = run({"X011101"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(batch(), GetParam().batch);
}

// [M] takes a line count, then a repeat count: "[M] 2 3" writes the next two lines three times,
// six in all, and CLS follows once. The cut at 80 comes before the prefix, so 85 letters give "@"
// plus 80. A relaunch ends the list even when its location is unusable. These cases all start at
// 011101, so they can't tell the home location from the current one; the next test does that with
// 023405.
INSTANTIATE_TEST_SUITE_P(
    Codes, Translation,
    ::testing::Values(
        TranslationCase{"Plain", cmds({"DIR", "CLS"}), "@DIR\r\n@CLS\r\n"},
        TranslationCase{"LabelHasNoPrefix", cmds({":AGAIN", "GOTO AGAIN"}), ":AGAIN\r\n@GOTO AGAIN\r\n"},
        TranslationCase{"RemAndEcho", cmds({"[*] Backup follows", "[E] Done", "[-]", "[+]"}),
                        "@REM Backup follows\r\n@ECHO Done\r\n@ECHO OFF\r\n@ECHO ON\r\n"},
        TranslationCase{"LowerCaseCodeAndLeadingBlanks", cmds({"[e] hello", "   [E] there"}),
                        "@ECHO hello\r\n@ECHO there\r\n"},
        TranslationCase{"UnknownCodeIgnored", cmds({"[Q] x", "VER"}), "@VER\r\n"},
        TranslationCase{"EmptyCommandEndsTheList", cmds({"CD \\TOOLS", "", "DIR"}), "@CD \\TOOLS\r\n"},
        TranslationCase{"BlankCommandEndsTheList", cmds({"CD \\TOOLS", "   ", "DIR"}), "@CD \\TOOLS\r\n"},
        TranslationCase{"CutAt80", std::string(85, 'A'), "@" + std::string(80, 'A') + "\r\n"},
        TranslationCase{"Repeat", cmds({"[M] 2 3", "DIR A:", "DIR B:", "CLS"}),
                        "@DIR A:\r\n@DIR B:\r\n@DIR A:\r\n@DIR B:\r\n@DIR A:\r\n@DIR B:\r\n@CLS\r\n"},
        TranslationCase{"RepeatOnceAndZeroLinesChangeNothing", cmds({"[M] 3 1", "A", "[M] 0 5", "B"}), "@A\r\n@B\r\n"},
        TranslationCase{"RepeatNine", cmds({"[M] 1 9", "X", "Y"}),
                        "@X\r\n@X\r\n@X\r\n@X\r\n@X\r\n@X\r\n@X\r\n@X\r\n@X\r\n@Y\r\n"},
        TranslationCase{"RepeatZeroTimesDropsTheLines", cmds({"[M] 2 0", "A", "B", "C"}), "@C\r\n"},
        TranslationCase{"RelaunchHome", cmds({"DIR", "[L]"}), "@DIR\r\n@QVL L011101\r\n"},
        TranslationCase{"RelaunchHomeWithI", cmds({"[L] I", "DIR"}), "@QVL L011101\r\n"},
        TranslationCase{"RelaunchCaretForms", cmds({"[~] I"}), "@QVL ^011101\r\n"},
        TranslationCase{"RelaunchCaretAlone", cmds({"[~]"}), "@QVL ^011101\r\n"},
        TranslationCase{"RelaunchCurrent", cmds({"[~] C"}), "@QVL ^011101\r\n"},
        TranslationCase{"RelaunchGiven", cmds({"[L] 031205", "NEVER"}), "@QVL L031205\r\n"},
        TranslationCase{"RelaunchOddLengthWritesNothingButEnds", cmds({"[L] 011", "NEVER"}), ""},
        TranslationCase{"Chain", cmds({"[X] 030201"}), "@QVL X030201\r\n"},
        TranslationCase{"JumpAfterContentRelaunches", cmds({"CLS", "[J] 020103", "NEVER"}), "@CLS\r\n@QVL L020103\r\n"},
        TranslationCase{"OnlySettingCodesLeaveNoBatch", cmds({"[V] T 1", "[!] hello"}), "<none>"},
        TranslationCase{"EmptyCommandString", "", "<none>"}),
    [](const ::testing::TestParamInfo<TranslationCase>& p) { return std::string(p.param.name); });

// The "@" prefix depends on the DOS version: 3.20 gets bare lines and 3.30 gets it back, on the
// relaunch line as well. Starting at 023405 proves that "[L] C" writes the running option's
// location and not 011101.
TEST_F(PassLoopTest, PrefixAndCurrentLocationFollowDosVersionAndLocation) {
  testing::writeOptionFile(dir(), 2, 3, {{4, 5, "Five", cmds({"DIR", "[L] C"})}});
  testing::writeBoxFile(dir(), 2, 3, {0, 0, 0, 5});
  run({"X023405"});
  EXPECT_EQ(batch(), "@DIR\r\n@QVL L023405\r\n");
  m.dos.setVersion(3, 20);
  run({"X023405"});
  EXPECT_EQ(batch(), "DIR\r\nQVL L023405\r\n");
  m.dos.setVersion(3, 30);
  run({"X023405"});
  EXPECT_EQ(batch(), "@DIR\r\n@QVL L023405\r\n");
}

// With nothing written before it, the jump is followed at once and leaves no QVL line, unlike the
// JumpAfterContentRelaunches case. The page digit in 020103 is 0 and is taken as page 1, which is
// why the target file is written for page 1.
TEST_F(PassLoopTest, JumpInsideTheSystemRunsTheOptionThereInModeX) {
  option(cmds({"[J] 020103"}));
  testing::writeOptionFile(dir(), 2, 1, {{1, 3, "Three", "VER"}});
  testing::writeBoxFile(dir(), 2, 1, {3});
  run({"X011101"});
  EXPECT_EQ(batch(), "@VER\r\n");
}

TEST_F(PassLoopTest, JumpTargetIsMadeValid) {
  // Box 8 becomes box 6, whose 5 options cap option 12; page 0 becomes page 1.
  testing::writeBoxFile(dir(), 1, 1, {3, 0, 0, 0, 0, 5});
  testing::writeOptionFile(
      dir(), 1, 1,
      {{1, 1, "Only", cmds({"[J] 011812"})}, {6, 5, "Five", cmds({"[J] 010103"})}, {1, 3, "Three", "ARRIVED"}});
  // ARRIVED appears only if both corrections work: 011812 must land on box 6, option 5, because
  // only that option holds the second jump, and 010103 must then land on page 1, box 1, option 3.
  run({"X011101"});
  EXPECT_EQ(batch(), "@ARRIVED\r\n");
}

TEST_F(PassLoopTest, JumpsInACircleEndTheRunInsteadOfLooping) {
  testing::writeOptionFile(dir(), 1, 1, {{1, 1, "A", "[J] 011102"}, {1, 2, "B", "[J] 011101"}});
  testing::writeBoxFile(dir(), 1, 1, {2});
  EXPECT_EQ(run({"X011101"}).exitCode, 0);
  EXPECT_EQ(batch(), "<none>");
}

// Option 1 pulls in option 2, which pulls in option 3, and each list resumes after its include, so
// LAST comes at the end. Level 9 and box 9 add no lines and don't stop the run. Trying to read
// level 9 must not create its file either.
TEST_F(PassLoopTest, IncludesNestAndStopAtWhatCannotBeRead) {
  testing::writeOptionFile(dir(), 1, 1,
                           {{1, 1, "A", cmds({"[I] 011102", "LAST"})},
                            {1, 2, "B", cmds({"B1", "[I] 011103", "[I] 091101", "[I] 011901"})},
                            {1, 3, "C", cmds({"C1", "[M] 1 2", "C2"})}});
  testing::writeBoxFile(dir(), 1, 1, {3});
  run({"X011101"});
  EXPECT_EQ(batch(), "@B1\r\n@C1\r\n@C2\r\n@C2\r\n@LAST\r\n");
  EXPECT_FALSE(dir().exists("QV091.MOD"));
}

// Each round adds one ECHO line and includes itself again, so only the line limit ends it. The
// test accepts 101 to 255 lines and doesn't pin the exact number.
TEST_F(PassLoopTest, SelfIncludeStopsAtTheLineLimit) {
  option(cmds({"ECHO", "[I] 011101"}));
  run({"X011101"});
  std::string b = batch();
  std::size_t lines = 0;
  for (char c : b) lines += c == '\n';
  EXPECT_GT(lines, 100u);
  EXPECT_LE(lines, 255u);
}

TEST_F(PassLoopTest, RunNowRunsWhileTheSystemWaitsAndDiscardsTheBatch) {
  // DIR comes before the program and NEVER after it, yet no batch is left, so running a program
  // drops the lines already collected as well as the rest.
  option(cmds({"DIR", "[R] N /usr/bin/editor NOTES.TXT", "NEVER"}));
  m.input.type("x");
  run({"X011101"});
  ASSERT_EQ(m.programs.runs.size(), 1u);
  EXPECT_EQ(m.programs.runs[0].path, "/usr/bin/editor");
  EXPECT_EQ(m.programs.runs[0].commandTail, "NOTES.TXT");
  EXPECT_EQ(batch(), "<none>");
  EXPECT_TRUE(m.input.empty());  // the key after the program was read

  // D hands the text to the command interpreter behind "/C ", where N starts the named program
  // directly. The list of runs keeps growing across the three starts, hence the sizes 1, 2 and 3.
  option("[R] D DIR /W");
  m.input.type("x");
  run({"X011101"});
  ASSERT_EQ(m.programs.runs.size(), 2u);
  EXPECT_EQ(m.programs.runs[1].path, "/bin/sh");
  EXPECT_EQ(m.programs.runs[1].commandTail, "/C DIR /W");

  option("[R] N /usr/bin/top");  // no parameters still runs the program
  m.input.type("x");
  run({"X011101"});
  ASSERT_EQ(m.programs.runs.size(), 3u);
  EXPECT_EQ(m.programs.runs[2].path, "/usr/bin/top");
  EXPECT_EQ(m.programs.runs[2].commandTail, "");
}

TEST_F(PassLoopTest, RunNowWaitsForAKeyBelowWhatTheProgramLeft) {
  option("[R] D ECHO hi");
  m.programs.onRun = [this](const testing::ScriptedPrograms::Run&) {
    // Text-mode memory alternates character and attribute bytes, so the second column's character
    // is at index 2.
    m.video.bytes()[0] = 'h';  // the program writes a line and leaves the cursor below it
    m.video.bytes()[2] = 'i';
    m.video.setCursor(1, 2);
  };
  std::string first, third;
  int attribute = 0;
  // The screen is captured while the system waits for its key, since later output could change it.
  // The cursor was left on row 2, and the prompt is expected on row 3 with the program's output
  // still on row 1.
  m.input.onKeyRead = [&] {
    first = m.video.row(1).substr(0, 2);
    third = m.video.row(3).substr(0, 37);
    attribute = m.video.attr(1, 3);
  };
  m.input.type("x");
  run({"X011101"});
  EXPECT_EQ(first, "hi");
  EXPECT_EQ(third, "Any Key to Return to Quorvantellis...");
  EXPECT_EQ(attribute, 0x83);
}

TEST_F(PassLoopTest, BatchThatCannotBeCreatedIsNeverHandedOver) {
  option(cmds({"DIR", "[L]"}));
  m.disk.failNext(ScriptedDisk::Operation::create, dos::accessDenied, "QVEXEC.BAT");
  EXPECT_EQ(run({"X011101"}).exitCode, 0);
  EXPECT_EQ(batch(), "<none>");
}

// A cut-off list could be harmful: DEL *.* must not run unless CD \DATA ran before it. The failure
// therefore removes the whole file, and the exit code is still 0.
TEST_F(PassLoopTest, BatchWriteFailureRemovesTheHalfBatch) {
  option(cmds({"CD \\DATA", "DEL *.*"}));
  leave();
  run({"L011101"});  // the data files exist, so the only writes left are the batch's
  m.disk.failNext(ScriptedDisk::Operation::write, dos::diskWriteError);
  EXPECT_EQ(run({"X011101"}).exitCode, 0);
  EXPECT_EQ(batch(), "<none>");
}

TEST_F(PassLoopTest, LeftoverBatchIsRemovedBeforeTheMenus) {
  dir().write("QVEXEC.BAT", "@DEL *.*\r\n");
  bool goneBeforeTheMenus = false;
  // Checked while the menus read keys, because after the run a removal that came too late would
  // look the same.
  m.input.onKeyRead = [&] { goneBeforeTheMenus = !dir().exists("QVEXEC.BAT"); };
  leave();
  EXPECT_EQ(run({"L011101"}).exitCode, 0);
  EXPECT_TRUE(goneBeforeTheMenus);
  EXPECT_EQ(batch(), "<none>");
}

TEST_F(PassLoopTest, PickingAnOptionInTheMenusWritesItsBatchAndEnds) {
  testing::writeOptionFile(dir(), 1, 1, {{2, 1, "One", "ONE"}, {2, 2, "Two", cmds({"TWO", "[L] C"})}});
  testing::writeBoxFile(dir(), 1, 1, {0, 2});
  for (std::uint8_t key : {std::uint8_t{77}, std::uint8_t{80}}) {  // Right to box 2, Down to option 2
    m.input.idle(1);
    m.input.extended(key);
  }
  m.input.idle(1);
  m.input.byte(13);
  EXPECT_EQ(run({"L011101"}).exitCode, 0);
  // The relaunch names 011202, the option picked with the keys, and not the 011101 the run was
  // started with.
  EXPECT_EQ(batch(), "@TWO\r\n@QVL L011202\r\n");
}

TEST_F(PassLoopTest, RefusedOptionBringsTheMenusBack) {
  dir().write("QV.USR", testing::userRecordBytes("NoUser", "", 10) + testing::userRecordBytes("BOB", "PW", 10));
  testing::writeOptionFile(dir(), 1, 1, {{1, 1, "Secret", "SECRET", 50}});
  testing::writeBoxFile(dir(), 1, 1, {1});
  m.input.idle(1);
  m.input.byte(13);  // level 50 > 10: message 12, no run
  leave();
  EXPECT_EQ(run({"L011101"}).exitCode, 0);
  EXPECT_EQ(batch(), "<none>");
  // An empty queue shows that the menus came back after the refusal and read the Esc and Y.
  EXPECT_TRUE(m.input.empty());
}

// A timer cancelled in mode X brings the menus, not the option the emptied
// LaunchCode reads as (1, 1, 1, 1).
TEST_F(PassLoopTest, ATimerCancelledInModeXBringsTheMenusInsteadOfRunningAnOption) {
  // At 22:00 the 23:30 timer is still ahead, so the run has to wait and the typed word can cancel
  // it.
  m.clock.set(1994, 5, 14, 22, 0, 0);
  testing::writeOptionFile(dir(), 1, 1, {{1, 1, "Home", "HOME"}, {1, 2, "Later", cmds({"[T] 23:30:00", "LATER"})}});
  testing::writeBoxFile(dir(), 1, 1, {2});
  m.input.idle(60000);
  // A hex escape takes in every hex digit that follows it. "\x1bSTOP" works because S isn't one; a
  // word starting with A to F would need a split string.
  for (char c : std::string("\x1bSTOP\x1b")) m.input.byte(static_cast<std::uint8_t>(c));
  leave();
  EXPECT_EQ(run({"X011102"}).exitCode, 0);
  EXPECT_EQ(batch(), "<none>");
  EXPECT_TRUE(m.input.empty());
}

// Five bytes are too few for the data file. The failure comes back as an exit code and a report in
// the outcome, not as an exception reaching the test.
TEST_F(PassLoopTest, BrokenDataFileGivesTheRuntimeErrorReport) {
  dir().write("QV01.BOD", "short");
  RunOutcome outcome = run({"X011101"});
  EXPECT_EQ(outcome.exitCode, 100);
  EXPECT_EQ(outcome.report, "Runtime error 100");
}

// A "~" start replaces the first 187-byte record with NoUser at level 10 and leaves ALICE's record
// behind it unchanged. The System is built here instead of through run(), so its state can be read
// afterwards.
TEST_F(PassLoopTest, FirstStartMakesTheAnonymousUserCurrent) {
  System system(m.machine(), {"~011101"});
  leave();
  system.run();
  EXPECT_FALSE(system.state().loggedOn);
  EXPECT_EQ(system.users().currentUser.name.str(), "NoUser");
  std::string usr = dir().read("QV.USR");
  EXPECT_EQ(usr.substr(0, 187), testing::userRecordBytes("NoUser", "", 10));
  EXPECT_EQ(usr.substr(187), testing::userRecordBytes("ALICE", "SECRET", 50));
}

TEST_F(PassLoopTest, OtherStartsKeepTheCurrentUserLoggedOn) {
  System system(m.machine(), {"L011101"});
  leave();
  system.run();
  EXPECT_TRUE(system.state().loggedOn);
  EXPECT_EQ(system.users().currentUser.name.str(), "ALICE");
  EXPECT_EQ(system.users().currentUser.accLevel, 50);
}

TEST_F(PassLoopTest, LaunchCodesOfAnyShape) {
  // Box 2 gets four options so that option 3 in the well-formed codes exists.
  testing::writeBoxFile(dir(), 2, 1, {0, 4});
  // A lower-case mode letter works and surplus characters are ignored, while zeros, letters or
  // missing digits lead to (1, 1, 1, 1). The last code has 47 characters, and the stored launch
  // code must still be no longer than 24.
  struct Case {
    std::string code;
    MenuLocation location;
  } cases[] = {
      {"l021203", {2, 1, 2, 3}},
      {"L000000", {1, 1, 1, 1}},
      {"L01110", {1, 1, 1, 1}},
      {"Lxx1101", {1, 1, 1, 1}},
      {"L", {1, 1, 1, 1}},
      {"", {1, 1, 1, 1}},
      {"L021203" + std::string(40, '9'), {2, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    System system(m.machine(), {c.code});
    leave();
    system.run();
    EXPECT_EQ(system.state().location, c.location) << c.code;
    EXPECT_LE(system.state().launchCode.size(), 24u);
  }
}

}  // namespace
}  // namespace qv
