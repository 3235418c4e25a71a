/*
 * Checks what a directory search tells about host entries: their own spelling, whether they run,
 * whether they are links and whether they lie on another file system. findAll drives findFirst and
 * findNext to the end and keys the results by DOS name, so the tests look entries up in upper
 * case.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/posix/host_disk.h"
#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::TemporaryDirectory;

std::map<std::string, FoundFile> findAll(Disk& disk, const std::string& pattern) {
  std::map<std::string, FoundFile> found;
  FoundFile f;
  // Any code but zero ends the loop, a failure as much as the end of the matches, so a failed
  // search gives an empty or shorter map.
  for (DosError e = disk.findFirst(pattern, fileattr::directory, f); !e; e = disk.findNext(f)) found[f.name] = f;
  return found;
}

TEST(HostDiskFind, TellsTheHostSpellingProgramsAndLinks) {
  TemporaryDirectory dir;
  dir.write("Run.Me", "#!/bin/sh\n");
  ::chmod(dir.file("Run.Me").c_str(), 0755);
  dir.write("notes.txt", "");
  ::mkdir(dir.file("Sub").c_str(), 0755);
  ASSERT_EQ(::symlink("Sub", dir.file("toSub").c_str()), 0);
  ASSERT_EQ(::symlink("Run.Me", dir.file("runLink").c_str()), 0);
  HostDisk disk(dir.path());

  std::map<std::string, FoundFile> found = findAll(disk, "*.*");
  EXPECT_EQ(found["RUN.ME"].hostName, "Run.Me");
  EXPECT_TRUE(found["RUN.ME"].executable);
  EXPECT_FALSE(found["NOTES.TXT"].executable);
  EXPECT_FALSE(found["SUB"].symbolicLink);
  // A link is reported as what it points to, and as a link.
  EXPECT_EQ(found["TOSUB"].attributes, fileattr::directory);
  EXPECT_TRUE(found["TOSUB"].symbolicLink);
  EXPECT_TRUE(found["RUNLINK"].executable);
  EXPECT_TRUE(found["RUNLINK"].symbolicLink);
  EXPECT_FALSE(found["SUB"].executable);  // only regular files run
}

// A walk of the host's tree stays on the root's file system and out of the
// kernel's views, which hold no one's files.
TEST(HostDiskFind, TellsWhereAnotherFileSystemBegins) {
  HostDisk disk;
  std::map<std::string, FoundFile> root = findAll(disk, "\\*.*");
  for (const char* name : {"PROC", "SYS", "DEV", "RUN"}) {
    // Asked first because operator[] would add an empty entry for a name that this machine's root
    // lacks.
    if (root.count(name)) {
      EXPECT_TRUE(root[name].otherFileSystem) << name;
    }
  }

  struct stat dev, pts;
  if (::stat("/dev", &dev) != 0 || ::stat("/dev/pts", &pts) != 0 || dev.st_dev == pts.st_dev)
    GTEST_SKIP() << "no /dev/pts of its own here";
  EXPECT_TRUE(findAll(disk, "\\DEV\\*.*")["PTS"].otherFileSystem);

  TemporaryDirectory dir;
  ::mkdir(dir.file("Sub").c_str(), 0755);
  // The counter-case: a new subdirectory shares its parent's device, so the flag must stay off.
  EXPECT_FALSE(findAll(disk, dir.path() + "/*.*")["SUB"].otherFileSystem);
}

TEST(ScriptedDiskFind, CanTakeItsDirectoryForTheDrive) {
  TemporaryDirectory dir;
  ::mkdir(dir.file("UTIL").c_str(), 0755);
  dir.write("UTIL/TOOL.EXE", "");
  testing::ScriptedDisk disk(dir.path());
  FoundFile f;
  disk.searchDriveInDirectory(true);
  // Attribute 0 leaves directories out, so the very first match must be the file.
  ASSERT_EQ(disk.findFirst("C:\\UTIL\\*.*", 0, f), dos::ok);
  EXPECT_EQ(f.name, "TOOL.EXE");
  EXPECT_EQ(findAll(disk, "\\*.*").count("UTIL"), 1u);
}

}  // namespace
}  // namespace qv
