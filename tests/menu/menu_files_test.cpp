#include "menu/menu_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/run_end.h"
#include "platform/testing/scripted_machine.h"
#include "platform/text_file.h"
#include "support/menu_fixture.h"

namespace qv {
namespace {

using testing::ScriptedDisk;
using testing::ScriptedMachine;

struct MenuFilesTest : ::testing::Test {
  ScriptedMachine m;
  MenuTables tables;
  int fatal = 0;
  MenuFiles files{m.disk, tables, [this](int n) {
                    fatal = n;
                    throw RunEnded{0};
                  }};
  const testing::TemporaryDirectory& dir() { return *m.ownDirectory; }
};

TEST_F(MenuFilesTest, NamesCarryTwoDigitLevelsAndPlainPages) {
  EXPECT_EQ(menuDataFileName(MenuFileKind::buttons, 1, 0), "QV01.BOD");
  EXPECT_EQ(menuDataFileName(MenuFileKind::boxes, 1, 1), "QV011.POD");
  EXPECT_EQ(menuDataFileName(MenuFileKind::options, 12, 3), "QV123.MOD");
  EXPECT_EQ(menuDataFileName(MenuFileKind::options, 10, 9), "QV109.MOD");
}

TEST_F(MenuFilesTest, FirstVisitCreatesFullDefaultFiles) {
  MenuLocation location{7, 4, 1, 1};
  files.loadLocation(location);
  EXPECT_EQ(dir().size("QV07.BOD"), 630);
  EXPECT_EQ(dir().size("QV074.POD"), 132);
  EXPECT_EQ(dir().size("QV074.MOD"), 33600);
  // Record 8 of the button file is page 9: row 21, shadow 22.
  std::string bod = dir().read("QV07.BOD");
  EXPECT_EQ(bod.substr(8 * 70, 5), std::string("\x41\x15\x4F\x16\x07", 5));
  // Box 6 of the box file opens to the left: list 44..74.
  std::string pod = dir().read("QV074.POD");
  EXPECT_EQ(static_cast<int>(pod[5 * 22 + 5]), 44);
  EXPECT_EQ(static_cast<int>(pod[5 * 22 + 7]), 74);
  EXPECT_EQ(dir().read("QV074.MOD"), std::string(33600, '\0'));
  EXPECT_EQ(tables.box(3).optionCount, 0);
}

TEST_F(MenuFilesTest, LocationIsMadeValid) {
  testing::writeBoxFile(dir(), 1, 1, {5, 0});
  struct Case {
    MenuLocation in, out;
  } cases[] = {
      {{0, 0, 0, 0}, {1, 1, 1, 1}},
      {{1, 1, 1, 12}, {1, 1, 1, 5}},  // past the box's options
      {{1, 1, 2, 3}, {1, 1, 2, 1}},   // an empty box
      {{1, 1, 8, 1}, {1, 1, 6, 1}},   // box above 6
  };
  for (const Case& c : cases) {
    MenuLocation l = c.in;
    files.loadLocation(l);
    EXPECT_EQ(l, c.out) << int{c.in.box} << "/" << int{c.in.option};
  }
}

TEST_F(MenuFilesTest, ShortOrUnreadableFileIsARuntimeErrorNotAHalfTable) {
  dir().write("QV01.BOD", std::string(100, '\0'));
  try {
    files.loadPages(1);
    FAIL() << "a short file loaded";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, dos::readPastEnd);
  }
  m.disk.failNext(ScriptedDisk::Operation::read, dos::accessDenied);
  MenuLocation l{1, 1, 1, 1};
  EXPECT_THROW(files.loadLocation(l), RuntimeError);
}

TEST_F(MenuFilesTest, DataFileThatCannotBeCreatedIsFatalErrorThree) {
  m.disk.failNext(ScriptedDisk::Operation::create, dos::accessDenied);
  EXPECT_THROW(files.loadPages(2), RunEnded);
  EXPECT_EQ(fatal, 3);
  EXPECT_FALSE(dir().exists("QV02.BOD"));
}

TEST_F(MenuFilesTest, FullDiskWhileCreatingLeavesNoShortFileBehind) {
  m.disk.failNext(ScriptedDisk::Operation::write, dos::diskWriteError);
  EXPECT_THROW(files.loadOptions(1, 1), RunEnded);
  EXPECT_FALSE(dir().exists("QV011.MOD"));
  EXPECT_FALSE(dir().exists("QV011.$$$"));
}

// A default file is written whole under another name and only then takes its
// own: a kill at any moment leaves no file or a whole one. Here the last step
// fails, as if the run had been killed just before it.
TEST_F(MenuFilesTest, DefaultFileAppearsWholeOrNotAtAll) {
  m.disk.failNext(ScriptedDisk::Operation::replace, dos::generalFailure, "QV011.MOD");
  EXPECT_THROW(files.loadOptions(1, 1), RunEnded);
  EXPECT_FALSE(dir().exists("QV011.MOD"));
  files.loadOptions(1, 1);  // the next visit shows the page
  EXPECT_EQ(dir().size("QV011.MOD"), 33600);
}

// Two sessions visit a new page at once: the second finds the file the first made.
TEST_F(MenuFilesTest, DefaultFileMadeMeanwhileByAnotherSessionIsKept) {
  m.disk.holdLockAsAnotherSession([this] { testing::writeOptionFile(dir(), 2, 1, {{1, 1, "Theirs", "VER"}}); });
  files.loadOptions(2, 1);
  EXPECT_EQ(m.disk.lockWaits(), 1);
  EXPECT_EQ(tables.option(1, 1).commandString.str(), "VER");
  EXPECT_EQ(testing::optionRecord("Theirs", "VER"), dir().read("QV021.MOD").substr(0, 350));
}

TEST_F(MenuFilesTest, SavingBoxThreeRewritesOnlyItsSixteenRecords) {
  std::string before(33600, '\x55');
  dir().write("QV011.MOD", before);
  files.loadOptions(1, 1);
  for (int o = 1; o <= 16; ++o) tables.option(3, o) = MenuOption::defaults();
  ASSERT_EQ(files.saveBoxOptions(1, 1, 3), dos::ok);
  std::string after = dir().read("QV011.MOD");
  ASSERT_EQ(after.size(), 33600u);
  EXPECT_EQ(after.substr(0, 32 * 350), before.substr(0, 32 * 350));
  EXPECT_EQ(after.substr(32 * 350, 16 * 350), std::string(16 * 350, '\0'));
  EXPECT_EQ(after.substr(48 * 350), before.substr(48 * 350));
}

// Two sessions edit one page at once: each save puts in what that session
// changed and keeps the other's work, also when the other saves while this
// one waits for the lock.
TEST_F(MenuFilesTest, SavesOfTwoSessionsKeepEachOthersChanges) {
  testing::writeOptionFile(dir(), 1, 1, {{1, 1, "One", "VER"}, {2, 1, "Two", "DIR"}});
  MenuTables otherTables;
  MenuFiles other{m.disk, otherTables, [](int) { throw RunEnded{0}; }};
  files.loadOptions(1, 1);
  other.loadOptions(1, 1);

  tables.option(1, 1).commandString = "MINE";
  otherTables.option(1, 2).commandString = "THEIRS";
  ASSERT_EQ(other.saveBoxOptions(1, 1, 1), dos::ok);
  ASSERT_EQ(files.saveBoxOptions(1, 1, 1), dos::ok);
  std::string saved = dir().read("QV011.MOD");
  EXPECT_EQ(saved.substr(0, 350), testing::optionRecord("One", "MINE"));
  EXPECT_EQ(saved.substr(350, 350).substr(86, 7), std::string("\x06THEIRS"));
  // The tables now show what the file holds.
  EXPECT_EQ(tables.option(1, 2).commandString.str(), "THEIRS");

  // The other session saves box 2 while this one waits to save the pages.
  files.loadPages(1);
  tables.page(3).title = "Third";
  m.disk.holdLockAsAnotherSession([this] {
    std::string pages = dir().read("QV01.BOD");
    pages[4 * 70 + 10] = 'X';  // a byte of page 5, as their save left it
    dir().write("QV01.BOD", pages);
  });
  files.savePages(1);
  EXPECT_EQ(m.disk.lockWaits(), 1);
  std::string pages = dir().read("QV01.BOD");
  EXPECT_EQ(pages[4 * 70 + 10], 'X');
  EXPECT_EQ(tables.page(3).title.str(), "Third");
  EXPECT_EQ(std::memcmp(pages.data() + 2 * 70, &tables.page(3), 70), 0);
}

// This session saves box 1 after another saved box 2, then moves on to box 2:
// its save of box 2 must start from their box 2, not from the one it loaded.
TEST_F(MenuFilesTest, ABoxAnotherSessionSavedIsNotPutBackLaterFromOldTables) {
  testing::writeOptionFile(dir(), 1, 1, {{1, 1, "One", "VER"}});
  MenuTables otherTables;
  MenuFiles other{m.disk, otherTables, [](int) { throw RunEnded{0}; }};
  files.loadOptions(1, 1);
  other.loadOptions(1, 1);

  otherTables.option(2, 1) = MenuOption::defaults();
  otherTables.option(2, 1).optionText = "Theirs";
  ASSERT_EQ(other.saveBoxOptions(1, 1, 2), dos::ok);
  tables.option(1, 1).commandString = "MINE";
  ASSERT_EQ(files.saveBoxOptions(1, 1, 1), dos::ok);
  EXPECT_EQ(tables.option(2, 1).optionText.str(), "Theirs");

  tables.option(2, 2).optionText = "Mine too";
  ASSERT_EQ(files.saveBoxOptions(1, 1, 2), dos::ok);
  const std::string saved = dir().read("QV011.MOD");
  EXPECT_EQ(saved.substr(16 * 350, 7), std::string("\x06Theirs"));
  EXPECT_EQ(saved.substr(17 * 350, 9), std::string("\x08Mine too"));
  EXPECT_EQ(saved.substr(0, 350), testing::optionRecord("One", "MINE"));
}

// A box given a second option on a disk with no room for the option file's
// new copy: nothing of the change is saved, and once there is room, all of it.
TEST_F(MenuFilesTest, AnEditIsSavedInAllThreeFilesOrInNone) {
  testing::writeOptionFile(dir(), 1, 1, {{1, 1, "One", "VER"}});
  MenuLocation location{1, 1, 1, 1};
  files.loadLocation(location);
  const std::string before[] = {dir().read("QV01.BOD"), dir().read("QV011.POD"), dir().read("QV011.MOD")};
  tables.page(1).title = "Edited";
  tables.box(1).optionCount = 2;
  tables.option(1, 2).optionText = "Two";

  // Each file is written in one piece; the first, second or third fails.
  for (int passing = 0; passing < 3; ++passing) {
    SCOPED_TRACE(passing);
    m.disk.failLater(ScriptedDisk::Operation::write, dos::diskWriteError, passing);
    EXPECT_EQ(files.saveEdits(1, 1, 1), dos::diskWriteError);
    EXPECT_TRUE(dir().read("QV01.BOD") == before[0]);
    EXPECT_TRUE(dir().read("QV011.POD") == before[1]);
    EXPECT_TRUE(dir().read("QV011.MOD") == before[2]);
  }
  EXPECT_EQ(files.saveEdits(1, 1, 1), dos::ok);
  MenuTables reread;
  MenuFiles again{m.disk, reread, [](int) { throw RunEnded{0}; }};
  again.loadLocation(location);
  EXPECT_EQ(reread.page(1).title.str(), "Edited");
  EXPECT_EQ(reread.box(1).optionCount, 2);
  EXPECT_EQ(reread.option(1, 2).optionText.str(), "Two");
  for (const char* name : {"QV011.$$P", "QV011.$$M", "QV01.$$B"}) EXPECT_FALSE(dir().exists(name));
}

// The three files of an edit are renamed into place one after another. A
// rename that fails after the first leaves the intent record and the copies
// still to rename; the next run finishes them before it reads the page, so
// the page is never shown half old and half new.
TEST_F(MenuFilesTest, ASaveCutBetweenItsRenamesIsFinishedBeforeThePageIsRead) {
  testing::writeOptionFile(dir(), 1, 1, {{1, 1, "One", "VER"}});
  MenuLocation location{1, 1, 1, 1};
  files.loadLocation(location);
  const std::string oldOptions = dir().read("QV011.MOD");
  tables.page(1).title = "Edited";
  tables.box(1).optionCount = 2;
  ++tables.box(1).listBottom;
  tables.option(1, 2).optionText = "Two";
  m.disk.failNext(ScriptedDisk::Operation::replace, dos::generalFailure, "QV011.MOD");
  EXPECT_EQ(files.saveEdits(1, 1, 1), dos::generalFailure);
  ASSERT_EQ(dir().read("QV011.POD")[10], 2);       // renamed
  ASSERT_EQ(dir().read("QV011.MOD"), oldOptions);  // not yet
  ASSERT_TRUE(dir().exists(saveIntentName));

  MenuTables reread;
  MenuFiles nextRun{m.disk, reread, [](int) { throw RunEnded{0}; }};
  nextRun.loadLocation(location);
  EXPECT_EQ(reread.box(1).optionCount, 2);
  EXPECT_EQ(reread.option(1, 2).optionText.str(), "Two");
  EXPECT_EQ(reread.page(1).title.str(), "Edited");
  for (const char* name : {saveIntentName, "QV011.$$P", "QV011.$$M", "QV01.$$B"})
    EXPECT_FALSE(dir().exists(name)) << name;
}

// An intent record cut while it was written came before any rename: the
// files stay as they were, and the record goes.
TEST_F(MenuFilesTest, AnIntentRecordThatIsNotWholeRenamesNothing) {
  testing::writeBoxFile(dir(), 1, 1, {1});
  const std::string before = dir().read("QV011.POD");
  dir().write("QV011.$$P", std::string(132, 'x'));
  for (const std::string cut : {"QVSAVE 2\r\nQV011.$$P QV011.POD\r\n", "QVSAVE 1\r\nQV011.$$P QV011.POD\r\nEN",
                                "QVSAVE 1\r\nQV011.$$P ../QV011.POD\r\nEND\r\n"}) {
    SCOPED_TRACE(cut);
    dir().write(saveIntentName, cut);
    MenuLocation location{1, 1, 1, 1};
    MenuFiles nextRun{m.disk, tables, [](int) { throw RunEnded{0}; }};
    nextRun.loadLocation(location);
    EXPECT_EQ(dir().read("QV011.POD"), before);
    EXPECT_FALSE(dir().exists(saveIntentName));
  }
}

TEST_F(MenuFilesTest, SavesNeverCreateFilesAndReportFailures) {
  EXPECT_NE(files.saveBoxes(5, 5), dos::ok);
  EXPECT_FALSE(dir().exists("QV055.POD"));
  EXPECT_NE(files.savePages(5), dos::ok);
  EXPECT_FALSE(dir().exists("QV05.BOD"));
  // Without the lock nothing is written.
  files.loadBoxes(1, 1);
  const std::string before = dir().read("QV011.POD");
  tables.box(1).optionCount = 3;
  m.disk.failNext(ScriptedDisk::Operation::lock, dos::accessDenied);
  EXPECT_EQ(files.saveBoxes(1, 1), dos::accessDenied);
  EXPECT_EQ(dir().read("QV011.POD"), before);
}

// Another session's purge erases a new page's files while this session lays
// it out: its saves put the files back as loaded, with its changes.
TEST_F(MenuFilesTest, APagePurgedWhileThisSessionEditsItIsSavedBack) {
  MenuLocation location{5, 1, 1, 1};
  files.loadLocation(location);
  const std::string boxes = dir().read("QV051.POD");
  for (const char* name : {"QV05.BOD", "QV051.POD", "QV051.MOD"}) std::remove(dir().file(name).c_str());

  tables.page(1).title = "New Page";
  tables.box(1).optionCount = 1;
  tables.option(1, 1) = MenuOption::defaults();
  tables.option(1, 1).optionText = "Hello";
  tables.option(1, 1).commandString = "ls";
  EXPECT_EQ(files.saveEdits(5, 1, 1), dos::ok);

  const std::string pod = dir().read("QV051.POD");
  ASSERT_EQ(pod.size(), 132u);
  EXPECT_EQ(pod[10], 1);  // box 1's option count
  EXPECT_EQ(pod.substr(22), boxes.substr(22));
  const std::string mod = dir().read("QV051.MOD");
  ASSERT_EQ(mod.size(), 33600u);
  EXPECT_EQ(mod.substr(0, 350), testing::optionRecord("Hello", "ls"));
  EXPECT_EQ(mod.substr(350), std::string(33600 - 350, '\0'));
  ASSERT_EQ(dir().size("QV05.BOD"), 630);
  MenuTables reread;
  MenuFiles again{m.disk, reread, [](int) { throw RunEnded{0}; }};
  again.loadLocation(location);
  EXPECT_EQ(reread.page(1).title.str(), "New Page");
  EXPECT_EQ(reread.option(1, 1).optionText.str(), "Hello");
}

TEST_F(MenuFilesTest, ReadOneOptionLeavesTheBufferAloneWhenItCannot) {
  tables.optionBuffer.commandString = "CLIPBOARD";
  EXPECT_EQ(files.readOneOption(3, 3, 1, 1), dos::fileNotFound);
  EXPECT_FALSE(dir().exists("QV033.MOD"));
  dir().write("QV033.MOD", std::string(350 * 2, '\0'));  // two records only
  EXPECT_NE(files.readOneOption(3, 3, 1, 5), dos::ok);
  EXPECT_EQ(tables.optionBuffer.commandString.str(), "CLIPBOARD");
  testing::writeOptionFile(dir(), 3, 3, {{2, 4, "Four", "DIR"}});
  EXPECT_EQ(files.readOneOption(3, 3, 2, 4), dos::ok);
  EXPECT_EQ(tables.optionBuffer.commandString.str(), "DIR");
}

TEST_F(MenuFilesTest, DataFilesWrittenByAnotherSystemInLowerCaseAreFound) {
  testing::writeOptionFile(dir(), 1, 1, {{1, 1, "One", "VER"}});
  std::string bytes = dir().read("QV011.MOD");
  std::remove(dir().file("QV011.MOD").c_str());
  dir().write("qv011.mod", bytes);
  files.loadOptions(1, 1);
  EXPECT_EQ(tables.option(1, 1).commandString.str(), "VER");
  EXPECT_FALSE(dir().exists("QV011.MOD"));
}

}  // namespace
}  // namespace qv
