/*
 * Plays scripted keys into the pop-ups that offer pick lists and checks the text that comes back
 * for the command line. pick() queues the keys for both pop-ups first and then runs
 * pickCommandText(), which reads them. A picked directory or drive also becomes the browse place
 * in rig.state, from which later program and file lists are built, so the order of picks inside a
 * test counts. The lists themselves are read back from the .LST files in the data directory. Shell
 * quoting and the turning of DOS paths into host paths are tested without the rig.
 */
#include "editor/command_pick_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editor_rig.h"
#include "platform/text_file.h"

namespace qv::testing {
namespace {

using Choice = CommandPickLists::Choice;

// Drive C: is the data directory: \DOCS is empty, \UTIL holds two programs
// (one with a blank in its name) and a text.
struct CommandPickListsTest : ::testing::Test {
  EditorRig rig;

  void SetUp() override {
    rig.m.disk.searchDriveInDirectory(true);
    for (const char* d : {"DOCS", "UTIL"}) ASSERT_EQ(::mkdir(rig.dir().file(d).c_str(), 0755), 0);
    for (const char* program : {"UTIL/run", "UTIL/my tool"}) {
      // The execute bits set next are what make these two count as programs; notes.txt below goes
      // without them.
      rig.dir().write(program, "#!/bin/sh\n");
      ::chmod(rig.dir().file(program).c_str(), 0755);
    }
    rig.dir().write("UTIL/notes.txt", "text\n");
  }
  // The list picked from the pop-up, then its entry `entry` (0: Esc).
  std::string pick(Choice list, int entry) {
    // A Choice value doubles as the item number in the first pop-up. The keys wait in the input
    // until pickCommandText() runs.
    rig.popupItem(list);
    if (entry == 0) {
      rig.key('\x1b');
    } else {
      rig.popupItem(entry);
    }
    return rig.pickLists.pickCommandText();
  }
  std::vector<std::string> listed(const std::string& name) { return splitTextLines(rig.dir().read(name)); }
};

TEST_F(CommandPickListsTest, APickedDirectoryIsWhereTheProgramsAreLookedForAndGoesInAsAHostPath) {
  EXPECT_EQ(pick(Choice::directories, 3), "/UTIL");
  EXPECT_EQ(listed("DIR.LST"), (std::vector<std::string>{"\\", "\\DOCS", "\\UTIL"}));
  EXPECT_EQ(rig.state.startupDirectory, "\\UTIL");
  // "my tool" comes before "run" in the list, so run is entry 2.
  EXPECT_EQ(pick(Choice::programs, 2), "/UTIL/run");
  EXPECT_EQ(pick(Choice::files, 1), "'/UTIL/my tool'");
}

// A DOS program is listed without its extension, by which no file is found
// here: the line gets the file that was listed.
TEST_F(CommandPickListsTest, AProgramPickedGoesInAsTheFileListed) {
  ASSERT_EQ(::mkdir(rig.dir().file("DOSPROGS").c_str(), 0755), 0);
  for (const char* name : {"BAR.BAT", "FOO.COM", "FOO.EXE"}) rig.dir().write(std::string("DOSPROGS/") + name, "x\r\n");
  rig.dir().write("DOSPROGS/plain", "#!/bin/sh\n");
  ::chmod(rig.dir().file("DOSPROGS/plain").c_str(), 0755);
  rig.state.startupDirectory = "\\DOSPROGS";
  EXPECT_EQ(pick(Choice::programs, 1), "/DOSPROGS/BAR.BAT");
  EXPECT_EQ(listed("PRG.LST"), (std::vector<std::string>{"BAR", "FOO", "FOO", "plain"}));
  EXPECT_EQ(pick(Choice::programs, 3), "/DOSPROGS/FOO.EXE");
  EXPECT_EQ(pick(Choice::programs, 4), "/DOSPROGS/plain");
}

// DOS kept 40 characters of a path; here a path cut so names another directory.
TEST_F(CommandPickListsTest, ADeepDirectoryIsKeptWholeAndItsProgramsAreListed) {
  // With its leading backslash this path has 43 characters; cut to 40 it would end in FOR-THE-ME,
  // which is not there.
  const std::string deep = "A-RATHER-LONG-DIRECTORY-NAME/FOR-THE-MENUS";
  ASSERT_EQ(::mkdir(rig.dir().file("A-RATHER-LONG-DIRECTORY-NAME").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(rig.dir().file(deep).c_str(), 0755), 0);
  rig.dir().write(deep + "/tool", "#!/bin/sh\n");
  ::chmod(rig.dir().file(deep + "/tool").c_str(), 0755);
  pick(Choice::directories, 0);  // builds DIR.LST
  const std::vector<std::string> directories = listed("DIR.LST");
  const auto at = std::find(directories.begin(), directories.end(), "\\A-RATHER-LONG-DIRECTORY-NAME\\FOR-THE-MENUS");
  ASSERT_NE(at, directories.end());
  // The index counts from 0, pop-up entries from 1. The assertion above keeps the end iterator out
  // of the sum.
  pick(Choice::directories, static_cast<int>(at - directories.begin()) + 1);
  EXPECT_EQ(rig.state.startupDirectory, "\\A-RATHER-LONG-DIRECTORY-NAME\\FOR-THE-MENUS");
  EXPECT_EQ(pick(Choice::programs, 1), "/A-RATHER-LONG-DIRECTORY-NAME/FOR-THE-MENUS/tool");
}

TEST_F(CommandPickListsTest, EscInTheDirectoryListKeepsTheBrowseDirectoryAndTheRootEmptiesIt) {
  rig.state.startupDirectory = "\\UTIL";
  EXPECT_EQ(pick(Choice::directories, 0), "");
  EXPECT_EQ(rig.state.startupDirectory, "\\UTIL");
  // Entry 1 is the root: the line gets "/", while the browse directory is kept as an empty text,
  // not as a backslash.
  EXPECT_EQ(pick(Choice::directories, 1), "/");
  EXPECT_EQ(rig.state.startupDirectory, "");
}

TEST_F(CommandPickListsTest, APickedDriveIsTheBrowseDriveAndTheHostRootInTheLine) {
  // Starting on another drive gives the pick something to change; C: is the third letter, hence
  // number 3.
  rig.state.startupDrive = "A:";
  rig.state.startupDriveNumber = 1;
  EXPECT_EQ(pick(Choice::drives, 1), "/");
  EXPECT_EQ(rig.state.startupDrive, "C:");
  EXPECT_EQ(rig.state.startupDriveNumber, 3);
}

TEST_F(CommandPickListsTest, ADirectoryWithoutProgramsSaysSoAndGivesNothing) {
  rig.state.startupDirectory = "\\DOCS";
  // pick() would also queue a key for the second pop-up, but here the message takes that pop-up's
  // place.
  rig.popupItem(Choice::programs);
  EXPECT_EQ(rig.pickLists.pickCommandText(), "");
  EXPECT_EQ(rig.shownMessages, (std::vector<std::string>{"No Files in this Directory that Match Criteria!"}));
}

TEST_F(CommandPickListsTest, TheSuppliedListsGiveTheirEntriesWithoutTheBlanksAround) {
  rig.dir().write("BAT.LST", "   REM remark   \r\n");
  EXPECT_EQ(pick(Choice::batchStatements, 1), "REM remark");
  rig.popupItem(8);  // nothing
  EXPECT_EQ(rig.pickLists.pickCommandText(), "");
}

struct WordCase {
  const char* text;
  const char* word;
};
class ShellWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(ShellWords, AreQuotedOnlyWhenTheShellWouldReadThemOtherwise) {
  EXPECT_EQ(CommandPickLists::shellWord(GetParam().text), GetParam().word);
}

// A single-quoted shell word has no escape, so for an apostrophe the quotes are closed, \' is
// added and they are opened again. Byte 82h passes through unchanged but brings the quotes with
// it.
INSTANTIATE_TEST_SUITE_P(Picks, ShellWords,
                         ::testing::Values(WordCase{"/usr/local/bin/tool-2.1", "/usr/local/bin/tool-2.1"},
                                           WordCase{"/srv/my tool", "'/srv/my tool'"},
                                           WordCase{"/srv/it's", "'/srv/it'\\''s'"},
                                           WordCase{"/srv/$(reboot)", "'/srv/$(reboot)'"},
                                           WordCase{"/srv/a;b", "'/srv/a;b'"},
                                           WordCase{"/srv/caf\x82", "'/srv/caf\x82'"}));

TEST(HostPaths, TheBrowseDriveIsTheHostsTree) {
  EXPECT_EQ(CommandPickLists::hostPath("\\UTIL\\BIN"), "/UTIL/BIN");
  EXPECT_EQ(CommandPickLists::hostPath("\\"), "/");
  EXPECT_EQ(CommandPickLists::hostPath(""), "/");
}

}  // namespace
}  // namespace qv::testing
