/*
 * Checks HostDisk against a real temporary directory: DOS-style names and patterns go in, DOS
 * error codes come out. The tests prepare files, links and directories through the host, act
 * through the disk, then look at the result through the host again. Handles come from open, create
 * or createPrivate and go back through close, while a search keeps its place in the FoundFile
 * passed from findFirst to findNext.
 */
#include "platform/host/host_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::TemporaryDirectory;

TEST(HostDisk, FailuresAreDosErrorCodes) {
  TemporaryDirectory dir;
  HostDisk disk(dir.path());
  FileHandle h;
  EXPECT_EQ(disk.open("NONE.TXT", OpenMode::read, h), dos::fileNotFound);
  // A missing directory on the way gives a different code from a missing file in a directory that
  // exists.
  EXPECT_EQ(disk.open("NODIR\\NONE.TXT", OpenMode::read, h), dos::pathNotFound);
  EXPECT_EQ(disk.erase("NONE.TXT"), dos::fileNotFound);
  ::mkdir(dir.file("SUB").c_str(), 0755);
  EXPECT_EQ(disk.open("SUB", OpenMode::read, h), dos::accessDenied);
  EXPECT_EQ(disk.create("SUB", h), dos::accessDenied);
  std::uint32_t got = 0;
  // No open gave out 999, so the handle must be rejected even though zero bytes are asked for.
  EXPECT_EQ(disk.read(FileHandle{999}, nullptr, 0, got), dos::invalidHandle);
}

TEST(HostDisk, NamesMatchWithoutCaseAndNewFilesAreUpperCase) {
  TemporaryDirectory dir;
  HostDisk disk(dir.path());
  dir.write("qv01.bod", "x");
  FileHandle h;
  ASSERT_EQ(disk.open("QV01.BOD", OpenMode::read, h), dos::ok);
  disk.close(h);
  ASSERT_EQ(disk.create("new.txt", h), dos::ok);
  disk.close(h);
  EXPECT_TRUE(dir.exists("NEW.TXT"));
  EXPECT_EQ(disk.rename("NEW.TXT", "qv01.BOD"), dos::accessDenied);  // DOS will not rename over a file
  EXPECT_EQ(disk.replace("NEW.TXT", "QV01.BOD"), dos::ok);
  EXPECT_FALSE(dir.exists("NEW.TXT"));
  // The host file keeps its lower-case name, and its "x" has given way to the empty contents of
  // NEW.TXT.
  EXPECT_EQ(dir.read("qv01.bod"), "");
}

TEST(HostDisk, PrivateFilesAreMadeAnewForTheOwnerAlone) {
  TemporaryDirectory dir;
  HostDisk disk(dir.path());
  dir.write("LEFT.TMP", "old");
  ::chmod(dir.file("LEFT.TMP").c_str(), 0666);
  ::symlink(dir.file("TARGET").c_str(), dir.file("LINK.TMP").c_str());
  // Three starting points: an old file open to everyone, a link to a target that does not exist,
  // and no file at all.
  for (const char* name : {"LEFT.TMP", "LINK.TMP", "NEW.TMP"}) {
    FileHandle h;
    ASSERT_EQ(disk.createPrivate(name, h), dos::ok) << name;
    EXPECT_EQ(disk.write(h, "new", 3), dos::ok);
    EXPECT_EQ(disk.flush(h), dos::ok);
    disk.close(h);
    struct stat st;
    // lstat looks at the name itself, so a link still in place would fail the S_ISREG check.
    ASSERT_EQ(::lstat(dir.file(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    EXPECT_EQ(dir.read(name), "new");
  }
  EXPECT_FALSE(dir.exists("TARGET"));  // the link was not followed
  EXPECT_EQ(disk.flush(FileHandle{999}), dos::invalidHandle);
}

TEST(HostDisk, FindListsMatchesInNameOrder) {
  TemporaryDirectory dir;
  HostDisk disk(dir.path());
  for (const char* name : {"b.lst", "A.LST", "C.TXT", "NOEXT"}) dir.write(name, "1");
  ::mkdir(dir.file("DIR.LST").c_str(), 0755);
  FoundFile f;
  std::vector<std::string> names;
  // The loop ends on the first nonzero code. Attribute 0 leaves out the directory DIR.LST although
  // its name fits, and b.lst is reported in upper case.
  for (DosError e = disk.findFirst("*.LST", 0, f); !e; e = disk.findNext(f)) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.LST", "B.LST"}));
  names.clear();
  for (DosError e = disk.findFirst("*.*", fileattr::directory, f); !e; e = disk.findNext(f)) names.push_back(f.name);
  // ".." leads up, as DOS lists it in a subdirectory.
  EXPECT_EQ(names, (std::vector<std::string>{"..", "A.LST", "B.LST", "C.TXT", "DIR.LST", "NOEXT"}));
  EXPECT_EQ(disk.findFirst("*.ZIP", 0, f), dos::noMoreFiles);
  EXPECT_EQ(disk.findFirst("NODIR\\*.*", 0, f), dos::pathNotFound);
}

TEST(DosPattern, WildcardsMatchNameAndExtension) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {{"*.*", "ANY.TXT", true}, {"*.*", "NOEXT", true},   {"*.EXE", "a.exe", true},
               {"Q?.MOD", "QV.MOD", true}, {"Q?.MOD", "QVV.MOD", false}, {"*", "NOEXT", true},
               {"*", "A.TXT", false},      {"QV*.BOD", "QV01.BOD", true}};
  // "*.*" also takes NOEXT, but "*" alone refuses A.TXT, and each "?" in Q?.MOD stands for one
  // character, so QVV.MOD fails.
  for (const Case& c : cases) EXPECT_EQ(matchesDosPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace qv
