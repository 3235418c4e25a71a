/*
 * Checks what a directory search reports about host files, links and programs, and how the
 * scripted disk maps a drive path onto its directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/host/host_disk.h"
#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::TemporaryDirectory;

// Keyed by the reported DOS name, which is upper case even where the host's spelling is not.
std::map<std::string, FoundFile> findAll(Disk& disk, const std::string& pattern) {
  std::map<std::string, FoundFile> found;
  FoundFile f;
  // The ok code counts as false, so the search goes on until the first error of any kind; a path
  // that is not found gives an empty map.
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

TEST(ScriptedDiskFind, CanTakeItsDirectoryForTheDrive) {
  TemporaryDirectory dir;
  ::mkdir(dir.file("UTIL").c_str(), 0755);
  dir.write("UTIL/TOOL.EXE", "");
  testing::ScriptedDisk disk(dir.path());
  FoundFile f;
  // From here on C:\UTIL\*.* is searched in UTIL below the test's directory, and a leading
  // backslash means that directory itself.
  disk.searchDriveInDirectory(true);
  ASSERT_EQ(disk.findFirst("C:\\UTIL\\*.*", 0, f), dos::ok);
  EXPECT_EQ(f.name, "TOOL.EXE");
  EXPECT_EQ(findAll(disk, "\\*.*").count("UTIL"), 1u);
}

}  // namespace
}  // namespace qv
