#include "platform/posix/host_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
  EXPECT_EQ(disk.open("NODIR\\NONE.TXT", OpenMode::read, h), dos::pathNotFound);
  EXPECT_EQ(disk.erase("NONE.TXT"), dos::fileNotFound);
  ::mkdir(dir.file("SUB").c_str(), 0755);
  EXPECT_EQ(disk.open("SUB", OpenMode::read, h), dos::accessDenied);
  EXPECT_EQ(disk.create("SUB", h), dos::accessDenied);
  std::uint32_t got = 0;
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
  EXPECT_EQ(dir.read("qv01.bod"), "");
}

// A missing name is answered from the listing kept of a quiet directory; a
// file that another session (or program) adds in any spelling is found all
// the same, and one removed is missed.
TEST(HostDisk, AKeptListingNeverHidesAChangeOfTheDirectory) {
  TemporaryDirectory dir;
  dir.write("QV.USR", "x");
  // Only a directory quiet for a second before it is listed has its names kept.
  ::usleep(1'100'000);
  HostDisk disk(dir.path());
  FileHandle h;
  EXPECT_EQ(disk.open("QVEXEC.BAT", OpenMode::read, h), dos::fileNotFound);
  EXPECT_EQ(disk.open("QVEXEC.BAT", OpenMode::read, h), dos::fileNotFound);
  dir.write("qvexec.bat", "@true\r\n");
  ASSERT_EQ(disk.open("QVEXEC.BAT", OpenMode::read, h), dos::ok) << "the name appeared since the listing";
  disk.close(h);
  ASSERT_EQ(::unlink(dir.file("qvexec.bat").c_str()), 0);
  EXPECT_EQ(disk.open("QVEXEC.BAT", OpenMode::read, h), dos::fileNotFound);
  FoundFile found;
  ASSERT_EQ(disk.findFirst("*.*", 0, found), dos::ok);
  dir.write("Qv01.Bod", "y");
  ASSERT_EQ(disk.open("QV01.BOD", OpenMode::read, h), dos::ok) << "after a search's listing too";
  disk.close(h);
}

TEST(HostDisk, PrivateFilesAreMadeAnewForTheOwnerAlone) {
  TemporaryDirectory dir;
  HostDisk disk(dir.path());
  dir.write("LEFT.TMP", "old");
  ::chmod(dir.file("LEFT.TMP").c_str(), 0666);
  EXPECT_EQ(::symlink(dir.file("TARGET").c_str(), dir.file("LINK.TMP").c_str()), 0);
  for (const char* name : {"LEFT.TMP", "LINK.TMP", "NEW.TMP"}) {
    FileHandle h;
    ASSERT_EQ(disk.createPrivate(name, h), dos::ok) << name;
    EXPECT_EQ(disk.write(h, "new", 3), dos::ok);
    EXPECT_EQ(disk.flush(h), dos::ok);
    disk.close(h);
    struct stat st;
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
  for (DosError e = disk.findFirst("*.LST", 0, f); !e; e = disk.findNext(f)) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.LST", "B.LST"}));
  names.clear();
  for (DosError e = disk.findFirst("*.*", fileattr::directory, f); !e; e = disk.findNext(f)) names.push_back(f.name);
  // ".." leads up, as DOS lists it in a subdirectory.
  EXPECT_EQ(names, (std::vector<std::string>{"..", "A.LST", "B.LST", "C.TXT", "DIR.LST", "NOEXT"}));
  EXPECT_EQ(disk.findFirst("*.ZIP", 0, f), dos::noMoreFiles);
  EXPECT_EQ(disk.findFirst("NODIR\\*.*", 0, f), dos::pathNotFound);
}

// Written through `disk` as the system writes a file it creates.
DosError createWith(HostDisk& disk, const std::string& name, const std::string& bytes) {
  FileHandle h;
  if (DosError e = disk.create(name, h)) return e;
  DosError e = disk.write(h, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  disk.close(h);
  return e;
}

TEST(HostDisk, CreateMakesANewFileInPlaceOfALinkAndNeverWritesThroughIt) {
  TemporaryDirectory dir, elsewhere;
  HostDisk disk(dir.path());
  elsewhere.write("target", "precious");
  ASSERT_EQ(::symlink(elsewhere.file("target").c_str(), dir.file("QVEXEC.BAT").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.file("no/such/file").c_str(), dir.file("qv01.bod").c_str()), 0);
  dir.write("qv011.pod", "old");

  EXPECT_EQ(createWith(disk, "QVEXEC.BAT", "@ls\r\n"), dos::ok);
  EXPECT_EQ(createWith(disk, "QV01.BOD", "pages"), dos::ok);
  EXPECT_EQ(createWith(disk, "QV011.POD", "boxes"), dos::ok);

  EXPECT_EQ(elsewhere.read("target"), "precious");
  EXPECT_FALSE(elsewhere.exists("no"));
  struct stat st;
  for (const char* name : {"QVEXEC.BAT", "QV01.BOD", "QV011.POD"}) {
    ASSERT_EQ(::lstat(dir.file(name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
  }
  EXPECT_EQ(dir.read("QVEXEC.BAT"), "@ls\r\n");
  // The old lower-case entries are gone, not left beside the new upper-case ones.
  EXPECT_NE(::lstat(dir.file("qv01.bod").c_str(), &st), 0);
  EXPECT_EQ(dir.read("QV011.POD"), "boxes");
  EXPECT_NE(::lstat(dir.file("qv011.pod").c_str(), &st), 0);
}

TEST(HostDisk, CreateStaysInTheDataDirectory) {
  TemporaryDirectory dir, elsewhere;
  HostDisk disk(dir.path());
  ::mkdir(dir.file("SUB").c_str(), 0755);
  FileHandle h;
  for (const std::string& name :
       {std::string("SUB\\X.TXT"), std::string("SUB/X.TXT"), std::string("..\\X.TXT"), elsewhere.file("X.TXT"),
        std::string("C:\\X.TXT"), std::string(".."), std::string("")}) {
    EXPECT_EQ(disk.create(name, h), dos::accessDenied) << name;
  }
  EXPECT_FALSE(dir.exists("SUB/X.TXT"));
  EXPECT_FALSE(elsewhere.exists("X.TXT"));
  EXPECT_EQ(createWith(disk, "C:X.TXT", "x"), dos::ok);  // a drive alone is the current directory
  EXPECT_EQ(dir.read("X.TXT"), "x");
}

// A FIFO or a device in a data file's place must give an error at once, not a
// wait for ever or endless bytes.
TEST(HostDisk, OnlyRegularFilesOpenAndSpecialFilesAreNotReplaced) {
  TemporaryDirectory dir, elsewhere;
  HostDisk disk(dir.path());
  ASSERT_EQ(::mkfifo(dir.file("QV01.BOD").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", dir.file("QVC.INI").c_str()), 0);
  elsewhere.write("help", "topics");
  ASSERT_EQ(::symlink(elsewhere.file("help").c_str(), dir.file("QV.HLP").c_str()), 0);
  FileHandle h;
  for (OpenMode mode : {OpenMode::read, OpenMode::write, OpenMode::readWrite}) {
    EXPECT_EQ(disk.open("QV01.BOD", mode, h), dos::accessDenied);
    EXPECT_EQ(disk.open("QVC.INI", mode, h), dos::accessDenied);
  }
  EXPECT_EQ(disk.create("QV01.BOD", h), dos::accessDenied);
  struct stat st;
  ASSERT_EQ(::lstat(dir.file("QV01.BOD").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // Reading through a link to a regular file is fine: an administrator may share files so.
  ASSERT_EQ(disk.open("QV.HLP", OpenMode::read, h), dos::ok);
  char buffer[16];
  std::uint32_t got = 0;
  EXPECT_EQ(disk.read(h, buffer, sizeof buffer, got), dos::ok);
  EXPECT_EQ(std::string(buffer, got), "topics");
  disk.close(h);
}

// Whether some other session could take the lock now.
bool lockIsFree(const TemporaryDirectory& dir) {
  int fd = ::open(dir.file("QV.LCK").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

TEST(HostDisk, SharedFilesLockKeepsOtherSessionsOutUntilTheLastRelease) {
  TemporaryDirectory dir;
  HostDisk disk(dir.path());
  ASSERT_EQ(disk.lockSharedFiles(), dos::ok);
  EXPECT_FALSE(lockIsFree(dir));
  {
    SharedFilesLock inner(disk);  // an operation inside another one
    EXPECT_EQ(inner.error(), dos::ok);
  }
  EXPECT_FALSE(lockIsFree(dir));
  disk.unlockSharedFiles();
  EXPECT_TRUE(lockIsFree(dir));

  // Another session's disk waits for it: in a child process, so that the wait is real.
  ASSERT_EQ(disk.lockSharedFiles(), dos::ok);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    // Our copy of the lock's descriptor would hold it for the child as well.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != ready[1]) ::close(fd);
    HostDisk other(dir.path());
    char byte = other.lockSharedFiles() == dos::ok ? 'y' : 'n';
    ssize_t ignored = ::write(ready[1], &byte, 1);
    (void)ignored;
    ::_exit(0);
  }
  ::close(ready[1]);
  ::fcntl(ready[0], F_SETFL, O_NONBLOCK);
  char byte = 0;
  EXPECT_EQ(::read(ready[0], &byte, 1), -1);  // still waiting while we hold it
  disk.unlockSharedFiles();
  ::fcntl(ready[0], F_SETFL, 0);
  EXPECT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  ::close(ready[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
}

TEST(HostDisk, SharedFilesLockIsNeverALinkOrASpecialFile) {
  TemporaryDirectory dir, elsewhere;
  HostDisk disk(dir.path());
  ASSERT_EQ(::symlink(elsewhere.file("planted").c_str(), dir.file("QV.LCK").c_str()), 0);
  EXPECT_NE(disk.lockSharedFiles(), dos::ok);
  EXPECT_FALSE(elsewhere.exists("planted"));
  ::unlink(dir.file("QV.LCK").c_str());
  ASSERT_EQ(::mkfifo(dir.file("QV.LCK").c_str(), 0600), 0);
  EXPECT_EQ(disk.lockSharedFiles(), dos::accessDenied);
  EXPECT_FALSE(disk.holdsSharedFilesLock());
}

TEST(ScriptedDisk, AnotherSessionHoldsTheLockUntilTheSystemAsksForIt) {
  TemporaryDirectory dir;
  testing::ScriptedDisk disk(dir.path());
  bool heldMeanwhile = false;
  disk.holdLockAsAnotherSession([&] { heldMeanwhile = !lockIsFree(dir); });
  EXPECT_FALSE(lockIsFree(dir));
  ASSERT_EQ(disk.lockSharedFiles(), dos::ok);
  EXPECT_TRUE(heldMeanwhile);
  EXPECT_EQ(disk.lockWaits(), 1);
  disk.unlockSharedFiles();
  EXPECT_TRUE(lockIsFree(dir));
}

TEST(DosPattern, WildcardsMatchNameAndExtension) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {{"*.*", "ANY.TXT", true},   {"*.*", "NOEXT", true},       {"*.EXE", "a.exe", true},
               {"Q?.MOD", "QV.MOD", true}, {"Q?.MOD", "QVV.MOD", false}, {"*", "NOEXT", true},
               {"*", "A.TXT", false},      {"QV*.BOD", "QV01.BOD", true}};
  for (const Case& c : cases) EXPECT_EQ(matchesDosPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace qv
