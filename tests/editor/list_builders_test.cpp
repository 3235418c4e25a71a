#include "editor/list_builders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/run_end.h"
#include "platform/testing/scripted_machine.h"
#include "platform/text_file.h"

namespace qv::testing {
namespace {

// A small drive: the temporary directory is its root.
struct ListBuildersTest : ::testing::Test {
  TemporaryDirectory dir;
  ScriptedDisk disk{dir.path()};
  BrowsePlace util{.drive = "C:", .directory = "\\UTIL", .driveNumber = 3};

  void SetUp() override { disk.searchDriveInDirectory(true); }

  void makeDirectory(const std::string& path) { ASSERT_EQ(::mkdir(dir.file(path).c_str(), 0755), 0) << path; }
  void makeFile(const std::string& path, bool runs = false) {
    dir.write(path, runs ? "#!/bin/sh\n" : "text\n");
    ::chmod(dir.file(path).c_str(), runs ? 0755 : 0644);
  }
  void makeLink(const std::string& target, const std::string& path) {
    ASSERT_EQ(::symlink(target.c_str(), dir.file(path).c_str()), 0) << path;
  }
  std::vector<std::string> list(const std::string& name) { return splitTextLines(dir.read(name)); }

  // \DOS and \UTIL; \UTIL holds the programs and files and the directories
  // BIN (with a link back to the root), Docs and Locked.
  void makeTree() {
    makeDirectory("DOS");
    makeDirectory("UTIL");
    makeDirectory(".hidden");
    makeDirectory("UTIL/BIN");
    makeLink("../..", "UTIL/BIN/loop");
    makeDirectory("UTIL/Docs");
    makeDirectory("UTIL/Locked");
    makeDirectory("UTIL/Locked/Inside");
    for (const char* name : {"FOO.COM", "FOO.EXE", "BAR.BAT", "README.TXT", "MAKEFILE", "GO.CO", "Mixed.Exe"})
      makeFile(std::string("UTIL/") + name);
    makeFile("UTIL/tool", true);
    makeFile("UTIL/run.sh", true);
    makeLink("run.sh", "UTIL/runLink");
    makeLink("nowhere", "UTIL/dangling");
  }
};

// Two administrators building the same list share its temporary file: each
// is written under the lock of the shared files, so neither pulls the other's
// temporary away from under its rename.
TEST_F(ListBuildersTest, AListIsWrittenUnderTheLockOfTheSharedFiles) {
  makeTree();
  disk.holdLockAsAnotherSession([this] { dir.write("PRG.LST", "THEIRS\r\n"); });
  EXPECT_FALSE(buildProgramList(disk, util).noMatch);
  EXPECT_EQ(disk.lockWaits(), 1);
  EXPECT_EQ(list("PRG.LST"), (std::vector<std::string>{"BAR", "FOO", "FOO", "Mixed", "run.sh", "runLink", "tool"}));
}

TEST_F(ListBuildersTest, ProgramsAreDosProgramsWithoutTheirExtensionAndRunnableFilesWhole) {
  makeTree();
  const ListBuild build = buildProgramList(disk, util);
  EXPECT_FALSE(build.noMatch);
  // In the order the disk returns them; a program as COM and EXE is there twice.
  EXPECT_EQ(list("PRG.LST"), (std::vector<std::string>{"BAR", "FOO", "FOO", "Mixed", "run.sh", "runLink", "tool"}));
  // Each line's own file, for the command line.
  EXPECT_EQ(build.files,
            (std::vector<std::string>{"BAR.BAT", "FOO.COM", "FOO.EXE", "Mixed.Exe", "run.sh", "runLink", "tool"}));
}

TEST_F(ListBuildersTest, FilesAreEveryFileByItsWholeName) {
  makeTree();
  EXPECT_FALSE(buildFileList(disk, util).noMatch);
  EXPECT_EQ(list("FIL.LST"), (std::vector<std::string>{"BAR.BAT", "FOO.COM", "FOO.EXE", "GO.CO", "MAKEFILE",
                                                       "Mixed.Exe", "README.TXT", "run.sh", "runLink", "tool"}));
}

TEST_F(ListBuildersTest, ThePatternEndsTheDirectoryWithOneBackslash) {
  makeTree();
  makeFile("TOP.EXE");
  EXPECT_FALSE(buildProgramList(disk, {.drive = "C:", .directory = "", .driveNumber = 3}).noMatch);
  EXPECT_EQ(list("PRG.LST"), std::vector<std::string>{"TOP"});
  EXPECT_FALSE(buildProgramList(disk, {.drive = "C:", .directory = "\\UTIL\\", .driveNumber = 3}).noMatch);
  EXPECT_EQ(list("PRG.LST").size(), 7u);
}

// A host path is not cut: a data directory deeper than 40 characters lists
// its own files, not those of the directory its first 40 characters name.
TEST_F(ListBuildersTest, ADeepDirectoryListsItsOwnFiles) {
  const std::string deep = "\\a-rather-long-directory\\holding-the-menus\\data";
  ASSERT_GT(deep.size(), 40u);
  for (const char* path : {"a-rather-long-directory", "a-rather-long-directory/holding-the-menus",
                           "a-rather-long-directory/holding-the-menus/data"})
    makeDirectory(path);
  makeFile("a-rather-long-directory/holding-the-menus/data/QV.USR");
  makeFile("a-rather-long-directory/holding-the-menus/data/run.sh", true);
  EXPECT_FALSE(buildFileList(disk, {.drive = "C:", .directory = deep, .driveNumber = 3}).noMatch);
  EXPECT_EQ(list("FIL.LST"), (std::vector<std::string>{"QV.USR", "run.sh"}));
  EXPECT_FALSE(buildProgramList(disk, {.drive = "C:", .directory = deep, .driveNumber = 3}).noMatch);
  EXPECT_EQ(list("PRG.LST"), std::vector<std::string>{"run.sh"});
}

TEST_F(ListBuildersTest, NothingToListIsNoMatch) {
  makeDirectory("ONLYDIRS");
  makeDirectory("ONLYDIRS/A");
  const BrowsePlace onlyDirectories{.drive = "C:", .directory = "\\ONLYDIRS", .driveNumber = 3};
  EXPECT_TRUE(buildProgramList(disk, onlyDirectories).noMatch);
  EXPECT_TRUE(buildFileList(disk, onlyDirectories).noMatch);
  EXPECT_EQ(dir.read("FIL.LST"), "");

  // A directory that is not there finds nothing: the old list stays.
  dir.write("PRG.LST", "OLD\r\n");
  EXPECT_TRUE(buildProgramList(disk, {.drive = "C:", .directory = "\\NONE", .driveNumber = 3}).noMatch);
  EXPECT_EQ(dir.read("PRG.LST"), "OLD\r\n");
}

TEST_F(ListBuildersTest, NamesALineCannotCarryUnchangedAreLeftOut) {
  makeDirectory("NAMES");
  for (const char* name : {"caf\xc3\xa9", "bad\xff", "two\nlines", " lead", "trail ", "tab\there", "plain"})
    makeFile(std::string("NAMES/") + name);
  EXPECT_FALSE(buildFileList(disk, {.drive = "C:", .directory = "\\NAMES", .driveNumber = 3}).noMatch);
  // "é" is 82h in the system's characters; the launcher gives the host "é" back.
  EXPECT_EQ(list("FIL.LST"), (std::vector<std::string>{"caf\x82", "plain"}));
}

TEST_F(ListBuildersTest, DirectoriesFromTheRootBreadthFirstFollowingNoLink) {
  makeTree();
  // As if Locked could not be read: what lies in it is passed by.
  disk.failNext(ScriptedDisk::Operation::findFirst, dos::accessDenied, "C:\\UTIL\\Locked\\*.*");
  EXPECT_FALSE(buildDirectoryList(disk, util).noMatch);
  EXPECT_EQ(list("DIR.LST"),
            (std::vector<std::string>{"\\", "\\DOS", "\\UTIL", "\\UTIL\\BIN", "\\UTIL\\Docs", "\\UTIL\\Locked"}));
}

TEST_F(ListBuildersTest, ADriveWithoutSubdirectoriesListsItsRoot) {
  makeFile("ONLY.TXT");
  EXPECT_TRUE(buildDirectoryList(disk, util).noMatch);
  EXPECT_EQ(list("DIR.LST"), std::vector<std::string>{"\\"});
}

TEST_F(ListBuildersTest, TheTreeStopsAt255Directories) {
  // 20 directories of 15 each: the walk stops inside the sixteenth's.
  for (int i = 0; i < 20; ++i) {
    const std::string top = "T" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    makeDirectory(top);
    for (int j = 0; j < 15; ++j) makeDirectory(top + "/S" + std::string(j < 10 ? "0" : "") + std::to_string(j));
  }
  EXPECT_FALSE(buildDirectoryList(disk, util).noMatch);
  const std::vector<std::string> lines = list("DIR.LST");
  ASSERT_EQ(lines.size(), 1u + directoryTreeLimit);
  EXPECT_EQ(lines[20], "\\T19");
  EXPECT_EQ(lines[21], "\\T00\\S00");
  // 20 + 15 × 15 = 245, and ten of T15's.
  EXPECT_EQ(lines.back(), "\\T15\\S09");
}

// On a host the drive's root holds the kernel's views and other disks: their
// directories would use up the tree before the ones where the work is.
TEST_F(ListBuildersTest, AnotherFileSystemIsListedButNotWalked) {
  makeDirectory("proc");
  for (int pid = 1; pid <= 300; ++pid) makeDirectory("proc/" + std::to_string(pid));
  makeDirectory("srv");
  makeDirectory("srv/tools");
  makeDirectory("srv/tools/bin");
  makeDirectory("tmp");
  makeDirectory("tmp/work");
  // Walked, \proc's directories fill the tree before \srv's.
  buildDirectoryList(disk, util);
  std::vector<std::string> lines = list("DIR.LST");
  EXPECT_EQ(lines.size(), 1u + directoryTreeLimit);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\\srv\\tools"), 0);

  disk.otherFileSystemAt("proc");
  disk.otherFileSystemAt("tmp");
  EXPECT_FALSE(buildDirectoryList(disk, util).noMatch);
  EXPECT_EQ(list("DIR.LST"),
            (std::vector<std::string>{"\\", "\\proc", "\\srv", "\\tmp", "\\srv\\tools", "\\srv\\tools\\bin"}));
}

TEST_F(ListBuildersTest, AListThatCannotBeWrittenEndsTheRun) {
  makeTree();
  disk.failNext(ScriptedDisk::Operation::write, dos::diskWriteError);
  dir.write("PRG.LST", "OLD\r\n");
  try {
    buildProgramList(disk, util);
    FAIL() << "the build went on";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, dos::diskWriteError);
  }
  EXPECT_EQ(dir.read("PRG.LST"), "OLD\r\n");
}

}  // namespace
}  // namespace qv::testing
