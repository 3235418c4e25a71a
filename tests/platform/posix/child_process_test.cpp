#include "platform/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/launcher_fixtures.h"

namespace qv {
namespace {

extern "C" void ignoreSignal(int) {}

// The argv area a child of our image retitles: a stand-in for the real one.
char titleArea[160];

// What the child found, one bit for each thing a new process would have had otherwise.
enum Finding : int {
  handlerKept = 1,
  interruptHandled = 2,
  signalBlocked = 4,
  closeOnExecOpen = 8,
  inheritedClosed = 16,
  variableMissing = 32,
  wrongDirectory = 64,
  umaskLost = 128,
  titleUnchanged = 256,
  ignoredLost = 512,
};

// argv: program, the directory, the close-on-exec descriptor, the inherited one.
int inspect(int argc, char** argv) {
  int found = 0;
  if (argc != 4) return 1 << 12;
  struct sigaction now {};
  ::sigaction(SIGUSR1, nullptr, &now);
  if (now.sa_handler != SIG_DFL) found |= handlerKept;
  ::sigaction(SIGINT, nullptr, &now);
  if (now.sa_handler != SIG_DFL) found |= interruptHandled;
  // An ignored signal stays ignored across an exec.
  ::sigaction(SIGUSR2, nullptr, &now);
  if (now.sa_handler != SIG_IGN) found |= ignoredLost;
  sigset_t mask;
  ::sigprocmask(SIG_SETMASK, nullptr, &mask);
  if (sigismember(&mask, SIGTERM) == 1) found |= signalBlocked;
  if (::fcntl(std::atoi(argv[2]), F_GETFD) >= 0) found |= closeOnExecOpen;
  if (::fcntl(std::atoi(argv[3]), F_GETFD) < 0) found |= inheritedClosed;
  const char* session = std::getenv("QV_TEST_SESSION");
  if (session == nullptr || std::strcmp(session, "here") != 0) found |= variableMissing;
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd) == nullptr || std::strcmp(cwd, argv[1]) != 0) found |= wrongDirectory;
  const mode_t mask8 = ::umask(0);
  if ((mask8 & 027) != 027) found |= umaskLost;
  const std::string expected = std::string("/bin/qv ") + argv[1] + " " + argv[2] + " " + argv[3];
  if (std::strcmp(titleArea, expected.c_str()) != 0 || titleArea[sizeof titleArea - 1] != ' ') found |= titleUnchanged;
  return found;
}

// Each pass of the menus is a fork of the launcher's image that must begin as
// a new program would: the launcher's handlers, mask, descriptors and working
// directory are not the child's.
TEST(ChildOfOurImage, BeginsAsANewProcessWould) {
  fixture::TempDir dir;
  struct sigaction handler {};
  handler.sa_handler = ignoreSignal;
  sigemptyset(&handler.sa_mask);
  struct sigaction oldUser1 {
  }, oldInterrupt{}, oldUser2{};
  ::sigaction(SIGUSR1, &handler, &oldUser1);
  ::sigaction(SIGINT, &handler, &oldInterrupt);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGUSR2, &ignore, &oldUser2);
  sigset_t term, before;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  ::sigprocmask(SIG_BLOCK, &term, &before);
  const int ours = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int inherited = ::open("/dev/null", O_RDONLY);
  const mode_t ownUmask = ::umask(020);
  std::memset(titleArea, 'x', sizeof titleArea);

  ChildSpec child{"/bin/qv",
                  {"/bin/qv", dir.path(), std::to_string(ours), std::to_string(inherited)},
                  dir.path(),
                  007,
                  {{"QV_TEST_SESSION", "here"}}};
  child.entry = inspect;
  child.title = ArgumentArea{titleArea, sizeof titleArea};
  ChildEnd end;
  std::string error;
  const bool started = runChild(child, end, error);

  ::umask(ownUmask);
  ::close(ours);
  ::close(inherited);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGUSR1, &oldUser1, nullptr);
  ::sigaction(SIGINT, &oldInterrupt, nullptr);
  ::sigaction(SIGUSR2, &oldUser2, nullptr);
  ASSERT_TRUE(started) << error;
  EXPECT_FALSE(end.signalled);
  EXPECT_EQ(end.number, 0) << "findings " << end.number;
  EXPECT_EQ(std::getenv("QV_TEST_SESSION"), nullptr) << "the child's variables stay the child's";
  EXPECT_EQ(titleArea[0], 'x') << "our own title stays";
}

// A login shell's argv ("-qvl") has no room for the title: the arguments
// stay, and the child still goes by qv's name, so that pgrep -x qvl counts
// the logins alone.
char shortArea[] = "-qvl";

int inspectName(int, char**) {
  char name[32] = {};
  std::FILE* comm = std::fopen("/proc/self/comm", "r");
  const bool named =
      comm != nullptr && std::fgets(name, sizeof name, comm) != nullptr && std::strcmp(name, "qv\n") == 0;
  if (comm != nullptr) std::fclose(comm);
  return (named ? 0 : 1) | (std::strcmp(shortArea, "-qvl") == 0 ? 0 : 2);
}

TEST(ChildOfOurImage, GoesByTheProgramsNameWhereItsTitleDoesNotFit) {
  fixture::TempDir dir;
  ChildSpec child{"/usr/bin/qv", {"/usr/bin/qv", "~011101"}, dir.path(), 0, {}};
  child.entry = inspectName;
  child.title = ArgumentArea{shortArea, sizeof shortArea};
  ChildEnd end;
  std::string error;
  ASSERT_TRUE(runChild(child, end, error)) << error;
  EXPECT_EQ(end.number, 0) << "1: not named qv; 2: the arguments overwritten";
}

TEST(ChildOfOurImage, ADirectoryItCannotEnterIsAFailureToStart) {
  fixture::TempDir dir;
  ChildSpec child{"/bin/qv", {"/bin/qv", "x", "-1", "0"}, dir / "gone", 0, {}};
  child.entry = inspect;
  ChildEnd end;
  std::string error;
  EXPECT_FALSE(runChild(child, end, error));
  EXPECT_EQ(error, std::strerror(ENOENT));
}

TEST(ArgumentAreaTest, CoversTheStringsLaidEndToEnd) {
  char strings[] = "qvl\0-d\0/data";
  char* argv[] = {strings, strings + 4, strings + 7, nullptr};
  ArgumentArea area = ArgumentArea::of(3, argv);
  EXPECT_EQ(area.start, strings);
  EXPECT_EQ(area.size, sizeof strings);
  char elsewhere[] = "x";
  argv[2] = elsewhere;
  EXPECT_EQ(ArgumentArea::of(3, argv).size, 7u) << "only what lies end to end";
}

}  // namespace
}  // namespace qv
