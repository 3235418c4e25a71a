#include "launcher/launcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "launcher/launcher_fixtures.h"
#include "launcher/session_directory.h"
#include "platform/posix/host_audit_log.h"
#include "support/menu_fixture.h"

namespace qv {
namespace {

using fixture::TempDir;

// A data directory and a fake qv: a shell script that plays the menu shell's
// part of the contract (one argument, writes QVEXEC.BAT in its session
// directory, $B here).
class LauncherCycle : public ::testing::Test {
 protected:
  LauncherCycle() {
    ::mkdir((root / "data").c_str(), 0700);
    ::mkdir((root / "tmp").c_str(), 0700);
    fixture::writeFile(data("QV.USR"), std::string(374, '\0'), 0600);
  }

  std::string data(const std::string& name) const { return root / "data/" + name; }

  void fakeQv(const std::string& body) {
    fixture::writeFile(root / "qv", "#!/bin/sh\necho \"$# $1\" >> calls.log\nB=\"$QV_SESSION/QVEXEC.BAT\"\n" + body,
                       0755);
  }

  LauncherEnvironment environment() const {
    return fixture::environmentWith({{"QV_BIN", root / "qv"}, {"TMPDIR", root / "tmp"}});
  }

  int run(const std::string& code = "~011101", const TerminalState* terminal = nullptr) {
    LaunchOptions options;
    options.dataDirectory = root / "data";
    LauncherSetup setup;
    std::string error;
    EXPECT_TRUE(prepareLauncher(options, environment(), setup, error)) << error;
    Launcher launcher(setup, errors, audit, terminal);
    return launcher.run(code);
  }

  bool temporaryScriptsLeft() const {
    return std::system(("[ -z \"$(ls -A '" + (root / "tmp") + "')\" ]").c_str()) != 0;
  }

  TempDir root;
  std::ostringstream errors;
  HostAuditLog audit{AuditDestination::named(root / "audit.log"), AuditIdentity::ofThisProcess("qvl", "")};
};

TEST_F(LauncherCycle, QvlLineRelaunchesWithItsCodeUntilABatchHasNone) {
  fakeQv(
      "case \"$1\" in\n"
      "  '~011101') printf '@mkdir sub\\r\\n@printf first > m1\\r\\n@cd sub\\r\\n@QVL X011102\\r\\n@touch never\\r\\n'"
      " > \"$B\" ;;\n"
      "  X011102) printf '@printf second > m2\\r\\n@sh -c \"exit 5\"\\r\\n' > \"$B\" ;;\n"
      "esac\n");
  EXPECT_EQ(run(), 5);  // the last batch's exit status
  EXPECT_EQ(fixture::readFile(data("calls.log")), "1 ~011101\n1 X011102\n");
  EXPECT_EQ(fixture::readFile(data("m1")), "first");
  // The second qv and its batch start in the data directory again, not in sub.
  EXPECT_EQ(fixture::readFile(data("m2")), "second");
  EXPECT_FALSE(fixture::exists(data("never")));
  EXPECT_FALSE(fixture::exists(data("sub/never")));
  EXPECT_FALSE(fixture::exists(data("QVEXEC.BAT")));
  EXPECT_FALSE(temporaryScriptsLeft());
  EXPECT_EQ(errors.str(), "");
}

TEST_F(LauncherCycle, NoBatchEndsTheLauncherWithZero) {
  fakeQv("exit 0\n");
  EXPECT_EQ(run("L021203"), 0);
  EXPECT_EQ(fixture::readFile(data("calls.log")), "1 L021203\n");
}

TEST_F(LauncherCycle, FailsClosedWhenQvDoesNotEndWell) {
  struct Case {
    const char* ending;
    int status;
    const char* inError;
  };
  const Case cases[] = {
      {"exit 3", 3, "exit code 3"},
      {"exit 203", 203, "exit code 203"},
      {"kill -TERM $$", 128 + 15, "signal 15"},
      {"kill -KILL $$", 128 + 9, "signal 9"},
      // qv refusing a terminal that cannot show the menus (TERM=dumb)
      {"echo 'qv: the terminal type dumb cannot show the menus' >&2; exit 1", 1, "exit code 1"},
  };
  for (const Case& c : cases) {
    errors.str("");
    ::unlink(data("QVEXEC.BAT").c_str());
    fakeQv("printf '@touch ran\\r\\n' > \"$B\"\n" + std::string(c.ending) + "\n");
    EXPECT_EQ(run(), c.status) << c.ending;
    EXPECT_FALSE(fixture::exists(data("ran"))) << c.ending;
    EXPECT_NE(errors.str().find(c.inError), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find("not run"), std::string::npos) << errors.str();
  }
}

TEST_F(LauncherCycle, RefusesAnUntrustworthyBatchAndRunsNothing) {
  fakeQv("printf '@touch ran\\r\\n' > \"$B\"\nchmod 664 \"$B\"\n");
  EXPECT_EQ(run(), 1);
  EXPECT_FALSE(fixture::exists(data("ran")));
  EXPECT_NE(errors.str().find("group or others"), std::string::npos) << errors.str();

  fakeQv("printf '@touch ran\\r\\n' > real.bat\nln -sf \"$PWD/real.bat\" \"$B\"\n");
  EXPECT_EQ(run(), 1);
  EXPECT_FALSE(fixture::exists(data("ran")));
  EXPECT_NE(errors.str().find("symbolic link"), std::string::npos) << errors.str();
}

// The record's lines without their time and the identity of the process:
// "event user=... rest".
std::vector<std::string> recordedLines(const std::string& text) {
  static const std::regex line(R"(^\S+ qvl\[\d+\]: (\S+) session=\S+ host=\S+( from=\S+)?( tty=\S+)? (.*)$)");
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    lines.push_back(std::regex_match(l, m, line) ? m[1].str() + " " + m[4].str() : "unreadable: " + l);
  }
  return lines;
}

// Every line the batch runs goes to the record first, under the system's user
// the session has then; qv and the batch's programs are told the same record.
TEST_F(LauncherCycle, EveryBatchLineIsRecordedUnderTheSessionsUserBeforeItRuns) {
  fixture::writeFile(root / "slot.usr", testing::userRecordBytes("CLERK", "SECRET", 10), 0600);
  fakeQv(
      "case \"$1\" in\n"
      "  '~011101') cp ../slot.usr \"$QV_SESSION/QVSLOT.USR\"; printf '%s' \"$QV_AUDIT\" > qv-audit.txt\n"
      "    printf '@printf %%s \"$QV_AUDIT\" > sh-audit.txt\\r\\n:label\\r\\n\\r\\nREM a note\\r\\n@QVL L011101\\r\\n"
      "@echo never\\r\\n' > \"$B\" ;;\n"
      "esac\n");
  EXPECT_EQ(run(), 0) << errors.str();
  EXPECT_EQ(fixture::readFile(data("qv-audit.txt")), root / "audit.log");
  EXPECT_EQ(fixture::readFile(data("sh-audit.txt")), root / "audit.log");
  EXPECT_EQ(recordedLines(fixture::readFile(root / "audit.log")),
            (std::vector<std::string>{
                "start user=NoUser dir=" + data("").substr(0, data("").size() - 1) + " code=~011101",
                "run user=CLERK line=\"printf %s \\\"$QV_AUDIT\\\" > sh-audit.txt\"",
                "run user=CLERK line=\"REM a note\"",
                "run user=CLERK line=\"QVL L011101\"",
                "end user=CLERK status=0",
            }));
  EXPECT_EQ(fixture::modeOf(root / "audit.log"), 0600u);
}

// Under ForceCommand the client's own command is in SSH_ORIGINAL_COMMAND: the
// start says what it was, escaped as every value is.
TEST_F(LauncherCycle, TheCommandAnSshClientAskedForIsRecordedWithTheStart) {
  fakeQv("");
  LaunchOptions options;
  options.dataDirectory = root / "data";
  LauncherSetup setup;
  std::string error;
  ASSERT_TRUE(prepareLauncher(
      options,
      fixture::environmentWith(
          {{"QV_BIN", root / "qv"}, {"TMPDIR", root / "tmp"}, {"SSH_ORIGINAL_COMMAND", "scp -t \"/srv/x y\"\nid"}}),
      setup, error))
      << error;
  Launcher launcher(setup, errors, audit);
  EXPECT_EQ(launcher.run("~011101"), 0) << errors.str();
  const std::vector<std::string> lines = recordedLines(fixture::readFile(root / "audit.log"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "start user=NoUser dir=" + data("").substr(0, data("").size() - 1) +
                               " code=~011101 ssh-command=\"scp -t \\\"/srv/x y\\\"\\x0Aid\"");
  EXPECT_EQ(sshCommandFields(fixture::environmentWith({})).size(), 0u);
}

TEST_F(LauncherCycle, ABatchThatCannotBeRecordedIsNotRun) {
  fakeQv("printf '@touch ran\\r\\n' > \"$B\"\nchmod 620 ../audit.log\n");
  EXPECT_EQ(run(), 1);
  EXPECT_FALSE(fixture::exists(data("ran")));
  EXPECT_EQ(errors.str(), "qvl: the audit record " + (root / "audit.log") +
                              " may be written by the group or others; chmod go-w it; QVEXEC.BAT is not run\n");
}

// qv writes the batch with the umask it gets: a lax one must not get every
// batch refused, and the user's programs still get the user's umask.
TEST_F(LauncherCycle, QvWritesUnderATightUmaskTheBatchUnderTheUsers) {
  fakeQv("printf '@umask > mask.txt\\r\\n' > \"$B\"\n");
  mode_t old = ::umask(002);
  int status = run();
  ::umask(old);
  EXPECT_EQ(status, 0) << errors.str();
  EXPECT_EQ(fixture::readFile(data("mask.txt")), "0002\n");
}

// Programs of the batch get our terminal: the script is not fed on stdin.
TEST_F(LauncherCycle, BatchProgramsInheritTheLaunchersStandardInput) {
  fakeQv("printf '@readlink /proc/self/fd/0 > fd0.txt\\r\\n' > \"$B\"\n");
  char own[4096] = {};
  ASSERT_GT(::readlink("/proc/self/fd/0", own, sizeof own - 1), 0);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fixture::readFile(data("fd0.txt")), std::string(own) + "\n");
}

TEST_F(LauncherCycle, ABatchKilledEndsTheLauncherButCtrlCStillReturnsToTheMenus) {
  fakeQv(
      "case \"$1\" in\n"
      "  '~011101') printf '@kill -TERM $$\\r\\n@QVL L011101\\r\\n' > \"$B\" ;;\n"
      "esac\n");
  EXPECT_EQ(run(), 128 + 15);
  EXPECT_EQ(fixture::readFile(data("calls.log")), "1 ~011101\n");
  EXPECT_NE(errors.str().find("signal 15"), std::string::npos) << errors.str();

  ::unlink(data("calls.log").c_str());
  fakeQv(
      "case \"$1\" in\n"
      "  '~011101') printf '@kill -INT $$\\r\\n@QVL L011101\\r\\n' > \"$B\" ;;\n"
      "esac\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fixture::readFile(data("calls.log")), "1 ~011101\n1 L011101\n");
}

// The batch is read, then gone from the disk while it runs: a kill in the
// middle leaves neither it nor a file of the launcher's own.
TEST_F(LauncherCycle, TheBatchIsHeldInMemoryWhileItRuns) {
  fakeQv("printf '@test -e %s && touch was-there\\r\\n@ls -A " + (root / "tmp") +
         " > tmp.txt\\r\\n' \"$B\" > \"$B\"\n");
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(fixture::exists(data("was-there")));
  EXPECT_EQ(fixture::readFile(data("tmp.txt")), "");
}

// Two options that chain each other with [X] must stop on Ctrl-C: the next
// option comes up in the menus instead of running.
TEST_F(LauncherCycle, AfterCtrlCAChainedOptionOpensTheMenusInstead) {
  fakeQv(
      "case \"$1\" in\n"
      "  '~011101') printf '@kill -INT $$\\r\\n@QVL X011102\\r\\n' > \"$B\" ;;\n"
      "  X011102) printf '@touch chained\\r\\n' > \"$B\" ;;\n"
      "esac\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fixture::readFile(data("calls.log")), "1 ~011101\n1 L011102\n");
  EXPECT_FALSE(fixture::exists(data("chained")));

  // The Ctrl-C may as well reach qv between two batches; its batch is not run.
  ::unlink(data("calls.log").c_str());
  fakeQv(
      "case \"$1\" in\n"
      "  X011102) printf '@touch chained\\r\\n' > \"$B\"; kill -INT $$ ;;\n"
      "esac\n");
  EXPECT_EQ(run("X011102"), 0);
  EXPECT_EQ(fixture::readFile(data("calls.log")), "1 X011102\n1 L011102\n");
  EXPECT_FALSE(fixture::exists(data("chained")));
}

// A program a menu runs must offer no way out of the menus.
TEST_F(LauncherCycle, QvAndTheBatchGetHarmlessPagersAndEditors) {
  const std::string show = "printf '%s %s %s %s %s' \"$LESSSECURE\" \"$PAGER\" \"$MANPAGER\" \"$EDITOR\" \"$VISUAL\"";
  fakeQv(show + " > qv-env.txt\ncat > \"$B\" <<'EOF'\n@" + show + " > sh-env.txt\nEOF\n");
  ::setenv("PAGER", "less", 1);
  EXPECT_EQ(run(), 0) << errors.str();
  ::unsetenv("PAGER");
  EXPECT_EQ(fixture::readFile(data("qv-env.txt")), "1 cat cat false false");
  EXPECT_EQ(fixture::readFile(data("sh-env.txt")), "1 cat cat false false");
}

// qv killed on the alternate screen in raw mode leaves the terminal so; the
// launcher puts back what it found before it says what happened.
TEST_F(LauncherCycle, QvKilledLeavesTheTerminalAsTheLauncherFoundIt) {
  int master = -1, terminal = -1;
  ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(terminal, &before), 0);
  TerminalState state(terminal, "xterm-256color");
  fakeQv("stty raw -echo < " + std::string(::ttyname(terminal)) +
         "\nprintf '@touch ran\\r\\n' > \"$B\"\nkill -KILL $$\n");
  EXPECT_EQ(run("~011101", &state), 128 + 9);
  termios after{};
  ASSERT_EQ(::tcgetattr(terminal, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  char buffer[256];
  ssize_t n = ::read(master, buffer, sizeof buffer);
  std::string sent = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
  for (const char* sequence : {"\x1b[?1000l", "\x1b[?1049l", "\x1b[?25h"}) {
    EXPECT_NE(sent.find(sequence), std::string::npos) << sequence;
  }
  EXPECT_NE(errors.str().find("signal 9"), std::string::npos) << errors.str();
  EXPECT_FALSE(fixture::exists(data("ran")));
  ::close(master);
  ::close(terminal);
}

std::vector<std::string> sessionsIn(const std::string& directory) {
  std::vector<std::string> found;
  if (DIR* dir = ::opendir(directory.c_str())) {
    while (dirent* entry = ::readdir(dir))
      if (std::string(entry->d_name).rfind(sessionDirectoryPrefix, 0) == 0) found.emplace_back(entry->d_name);
    ::closedir(dir);
  }
  return found;
}

// One login, one session: every qv of the run finds the same private
// directory, and the run leaves nothing of it behind.
TEST_F(LauncherCycle, EachRunHasAPrivateSessionDirectoryThatGoesWithIt) {
  fakeQv(
      "stat -c '%a %u' \"$QV_SESSION\" >> session.log\n"
      "echo \"$QV_SESSION\" >> session.log\n"
      "case \"$1\" in\n"
      "  '~011101') printf '@test -n \"$QV_SESSION\" || touch batch-has-none\\r\\n@QVL L011101\\r\\n' > \"$B\" ;;\n"
      "esac\n");
  // A qvl started from the menus of another session has that one's variable.
  ::setenv("QV_SESSION", "/an/outer/session", 1);
  EXPECT_EQ(run(), 0) << errors.str();
  ::unsetenv("QV_SESSION");
  std::istringstream log(fixture::readFile(data("session.log")));
  std::string mode1, path1, mode2, path2;
  std::getline(log, mode1);
  std::getline(log, path1);
  std::getline(log, mode2);
  std::getline(log, path2);
  EXPECT_EQ(mode1, "700 " + std::to_string(::geteuid()));
  EXPECT_EQ(path1.rfind(data(sessionDirectoryPrefix), 0), 0u) << path1;
  EXPECT_EQ(path2, path1);
  EXPECT_FALSE(fixture::exists(path1));
  EXPECT_TRUE(fixture::exists(data("batch-has-none")));  // the batch's programs are not told
  EXPECT_TRUE(sessionsIn(data("")).empty());

  // The next run has a session of its own.
  ::unlink(data("session.log").c_str());
  EXPECT_EQ(run(), 0);
  std::istringstream again(fixture::readFile(data("session.log")));
  std::getline(again, mode1);
  std::getline(again, mode2);
  EXPECT_NE(mode2, path1);
}

// A run killed outright leaves its session behind; the next run removes it,
// but never one that a live run holds.
TEST_F(LauncherCycle, StaleSessionsGoAndLiveOnesStay) {
  const std::string stale = data(std::string(sessionDirectoryPrefix) + "1-stale");
  const std::string live = data(std::string(sessionDirectoryPrefix) + "2-live");
  ::mkdir(stale.c_str(), 0700);
  ::mkdir(live.c_str(), 0700);
  fixture::writeFile(stale + "/QVEXEC.BAT", "@touch stale-ran\r\n", 0600);
  fixture::writeFile(stale + "/QVSLOT.USR", std::string(187, 'x'), 0600);
  fixture::writeFile(live + "/QVSLOT.USR", std::string(187, 'y'), 0600);
  int held = ::open(live.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  fakeQv("exit 0\n");
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(fixture::exists(stale));
  EXPECT_FALSE(fixture::exists(data("stale-ran")));
  EXPECT_EQ(fixture::readFile(live + "/QVSLOT.USR"), std::string(187, 'y'));
  ::close(held);
  EXPECT_EQ(removeStaleSessions(data("")), 1);
  EXPECT_FALSE(fixture::exists(live));
}

// A run killed while it rewrote a shared file leaves the temporary copy; the
// next run removes it, since a writer holds the lock the launcher takes first.
TEST_F(LauncherCycle, TemporariesOfAKilledWriterGoWithTheNextRun) {
  const std::vector<std::string> left = {"QV011.$$$", "QV01.$$3", "QVC.$$$", "QVU.TMP", "qv012.$$1"};
  for (const std::string& name : left) fixture::writeFile(data(name), "half", 0644);
  fixture::writeFile(data("NOTES.$$$"), "not ours", 0644);
  fixture::writeFile(data("QV011.MOD"), std::string(33600, '\0'), 0644);
  fakeQv("exit 0\n");
  EXPECT_EQ(run(), 0);
  for (const std::string& name : left) EXPECT_FALSE(fixture::exists(data(name))) << name;
  EXPECT_TRUE(fixture::exists(data("NOTES.$$$")));
  EXPECT_TRUE(fixture::exists(data("QV011.MOD")));
}

// A save killed between two of its renames: the next run makes the renames
// its intent record names before it removes leftovers, so the page is all new.
TEST_F(LauncherCycle, ASaveKilledBetweenItsRenamesIsFinishedByTheNextRun) {
  fixture::writeFile(data("QV011.POD"), "new boxes", 0644);  // renamed before the kill
  fixture::writeFile(data("QV011.$$M"), "new options", 0644);
  fixture::writeFile(data("QV011.MOD"), "old options", 0644);
  fixture::writeFile(data("QV01.$$B"), "new pages", 0644);
  fixture::writeFile(data("QV01.BOD"), "old pages", 0644);
  fixture::writeFile(data("QVSAVE.$$I"),
                     "QVSAVE 3\r\nQV011.$$P QV011.POD\r\nQV011.$$M QV011.MOD\r\nQV01.$$B QV01.BOD\r\nEND\r\n", 0644);
  fakeQv("exit 0\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fixture::readFile(data("QV011.POD")), "new boxes");
  EXPECT_EQ(fixture::readFile(data("QV011.MOD")), "new options");
  EXPECT_EQ(fixture::readFile(data("QV01.BOD")), "new pages");
  for (const char* name : {"QVSAVE.$$I", "QV011.$$M", "QV01.$$B"}) EXPECT_FALSE(fixture::exists(data(name))) << name;
}

// The last line of `path`.
std::string lastLine(const std::string& path) {
  std::istringstream in(fixture::readFile(path));
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

// Waits up to `seconds` for `pid` to end; its status, or nothing when it did not.
std::optional<int> waitWithDeadline(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    ::usleep(10000);
  }
  return std::nullopt;
}

bool processRuns(const std::string& pidFile) {
  const std::string text = fixture::readFile(pidFile);
  return !text.empty() && ::kill(static_cast<pid_t>(std::stol(text)), 0) == 0;
}

// A hang-up (SIGHUP, or the terminal closing) or SIGTERM reaches the launcher
// while qv or the batch runs. Both the child and a process it left in a
// session of its own ignore hang-ups and SIGTERM; the launcher ends them all
// the same, removes its session, records its end with the signal and ends by
// it.
TEST_F(LauncherCycle, AnEndRequestEndsEveryProcessOfTheLogin) {
  enum class Ending { hangUp, terminate, terminalClosed };
  fixture::writeFile(
      data("stray.sh"),
      "trap '' HUP TERM\nread pid rest < /proc/self/stat; echo $pid > stray.tmp; mv stray.tmp stray.txt\n"
      "exec sleep 30\n");
  for (Ending ending : {Ending::hangUp, Ending::terminate, Ending::terminalClosed}) {
    for (const char* where : {"qv", "batch"}) {
      const int signal = ending == Ending::terminate ? SIGTERM : SIGHUP;
      SCOPED_TRACE(std::string(where) + " " + std::to_string(static_cast<int>(ending)));
      for (const char* name : {"child.txt", "stray.txt", "session.txt"}) ::unlink(data(name).c_str());
      const std::string deafAndWaiting =
          "setsid sh stray.sh & trap '' HUP TERM; read pid rest < /proc/self/stat; echo $pid > child.tmp; "
          "mv child.tmp child.txt; exec sleep 30";
      fakeQv("echo \"$QV_SESSION\" > session.tmp; mv session.tmp session.txt\n" +
             (where == std::string("qv") ? deafAndWaiting + "\n"
                                         : "cat > \"$B\" <<'EOF'\n@" + deafAndWaiting + "\nEOF\n"));
      LauncherSetup setup;
      std::string error;
      LaunchOptions options;
      options.dataDirectory = root / "data";
      ASSERT_TRUE(prepareLauncher(options, environment(), setup, error)) << error;
      int master = -1, terminal = -1;
      ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
      pid_t launcher = ::fork();
      if (launcher == 0) {
        ::close(master);
        std::ostringstream ignored;
        TerminalState state(terminal, "xterm");
        Launcher running(setup, ignored, audit, &state);
        int status = running.run("~011101");
        if (running.endedBy() != 0) EndRequestWatch::endBy(running.endedBy());
        ::_exit(status);
      }
      ::close(terminal);
      for (int i = 0; i < 1000 && !(fixture::exists(data("child.txt")) && fixture::exists(data("stray.txt"))); ++i)
        ::usleep(10000);
      if (!fixture::exists(data("child.txt")) || !fixture::exists(data("stray.txt"))) {
        ::kill(launcher, SIGKILL);
        ::waitpid(launcher, nullptr, 0);
        ::close(master);
        FAIL() << "the child did not start";
      }
      const std::string session = fixture::readFile(data("session.txt"));
      ASSERT_TRUE(fixture::exists(session.substr(0, session.size() - 1)));
      if (ending == Ending::terminalClosed) {
        ::close(master);
      } else {
        ::kill(launcher, signal);
      }
      const std::optional<int> status = waitWithDeadline(launcher, 10);
      if (!status) {
        ::kill(launcher, SIGKILL);
        ::waitpid(launcher, nullptr, 0);
      }
      if (ending != Ending::terminalClosed) ::close(master);
      const bool childRuns = processRuns(data("child.txt"));
      const bool strayRuns = processRuns(data("stray.txt"));
      for (const char* name : {"child.txt", "stray.txt"}) {
        if (processRuns(data(name))) ::kill(static_cast<pid_t>(std::stol(fixture::readFile(data(name)))), SIGKILL);
      }
      ASSERT_TRUE(status) << "the launcher did not end";
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << *status;
      EXPECT_FALSE(childRuns);
      EXPECT_FALSE(strayRuns);
      EXPECT_FALSE(fixture::exists(session.substr(0, session.size() - 1)));
      const std::string end = std::string(" status=") + std::to_string(128 + signal) +
                              " signal=" + (signal == SIGHUP ? "SIGHUP" : "SIGTERM");
      EXPECT_NE(lastLine(root / "audit.log").find("]: end session="), std::string::npos)
          << lastLine(root / "audit.log");
      EXPECT_TRUE(lastLine(root / "audit.log").ends_with(end)) << lastLine(root / "audit.log");
    }
  }
}

TEST_F(LauncherCycle, ADataDirectoryOthersMayWriteIsRefused) {
  ::chmod((root / "data").c_str(), 0777);
  LaunchOptions options;
  options.dataDirectory = root / "data";
  LauncherSetup setup;
  std::string error;
  EXPECT_FALSE(prepareLauncher(options, environment(), setup, error));
  EXPECT_EQ(error, root / "data" +
                       " may be written by the group or others (mode 0777); refused. Mend it with: chmod go-w '" +
                       (root / "data") + "'");
}

// As a login shell, nothing a user kept in the menus could set makes qvl run
// another program; QV_HOME still names the data directory.
TEST(LauncherSetupTest, ALoginShellTakesQvFromBesideItself) {
  TempDir root;
  ::mkdir((root / "data").c_str(), 0700);
  ::mkdir((root / "bin").c_str(), 0700);
  fixture::writeFile(root / "data/QV.USR", "", 0600);
  fixture::writeFile(root / "bin/qv", "#!/bin/sh\n", 0755);
  fixture::writeFile(root / "other-qv", "#!/bin/sh\n", 0755);
  LauncherEnvironment env = fixture::environmentWith(
      {{"QV_BIN", root / "other-qv"}, {"QV_HOME", root / "data"}, {"TMPDIR", root.path()}}, root / "bin");
  LauncherEnvironment login = env.asLoginShell();
  EXPECT_FALSE(login.variable("QV_BIN"));
  EXPECT_FALSE(login.variable("TMPDIR"));
  LauncherSetup setup;
  std::string error;
  ASSERT_TRUE(prepareLauncher(LaunchOptions{}, login, setup, error)) << error;
  EXPECT_EQ(setup.qvProgram, root / "bin/qv");
  EXPECT_EQ(setup.dataDirectory, root / "data");
  ASSERT_TRUE(prepareLauncher(LaunchOptions{}, env, setup, error)) << error;
  EXPECT_EQ(setup.qvProgram, root / "other-qv");

  EXPECT_TRUE(isLoginShell("-qvl", env));
  EXPECT_FALSE(isLoginShell("qvl", env));
  for (const char* parent : {"sshd", "sshd-session"}) {
    env.parentProgram = parent;
    EXPECT_TRUE(isLoginShell("/usr/bin/qvl", env)) << parent;
  }
  env.parentProgram = "bash";  // an administrator's own shell, over SSH or not
  EXPECT_FALSE(isLoginShell("qvl", env));
}

TEST(LauncherSetupTest, ClearErrorsForWhatIsMissing) {
  TempDir root;
  ::mkdir((root / "data").c_str(), 0700);
  fixture::writeFile(root / "qv", "#!/bin/sh\n", 0755);
  LaunchOptions options;
  LauncherSetup setup;
  std::string error;

  options.dataDirectory = root / "missing";
  EXPECT_FALSE(prepareLauncher(options, fixture::environmentWith({{"QV_BIN", root / "qv"}}), setup, error));
  EXPECT_NE(error.find("data directory does not exist: " + (root / "missing")), std::string::npos) << error;

  options.dataDirectory = root / "data";
  EXPECT_FALSE(prepareLauncher(options, fixture::environmentWith({{"QV_BIN", root / "qv"}}), setup, error));
  EXPECT_NE(error.find("holds no QV.USR"), std::string::npos) << error;

  fixture::writeFile(root / "data/qv.usr", "", 0600);  // found without regard to case, as qv finds it
  EXPECT_FALSE(prepareLauncher(options, fixture::environmentWith({{"QV_BIN", root / "nope"}}), setup, error));
  EXPECT_NE(error.find("cannot find the menu shell qv at " + (root / "nope")), std::string::npos) << error;

  // Without QV_BIN, qv is looked for next to qvl.
  EXPECT_FALSE(prepareLauncher(options, fixture::environmentWith({}, root / "data"), setup, error));
  EXPECT_NE(error.find(root / "data/qv"), std::string::npos) << error;
  EXPECT_TRUE(prepareLauncher(options, fixture::environmentWith({}, root.path()), setup, error)) << error;
  EXPECT_EQ(setup.qvProgram, root / "qv");
  EXPECT_EQ(setup.dataDirectory, root / "data");

  // QV_HOME when no -d is given.
  LaunchOptions none;
  EXPECT_TRUE(prepareLauncher(none, fixture::environmentWith({{"QV_HOME", root / "data"}}, root.path()), setup, error));
  EXPECT_EQ(setup.dataDirectory, root / "data");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The built qvl itself.
std::string qvlCommand(const fixture::TempDir& dir, const std::string& args, const std::string& wrapper = "") {
  return "cd '" + dir.path() + "' && " + wrapper + "env QV_HOME='" + dir.path() + "' QV_BIN='" + (dir / "qv") + "' '" +
         QV_BINARY_DIR + "/qvl' " + args;
}

struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

// Without a terminal: only what comes before the menus can happen.
ProgramRun runQvl(const fixture::TempDir& dir, const std::string& args, const std::string& wrapper = "") {
  std::string command = qvlCommand(dir, args, wrapper) + " > out.txt 2> err.txt < /dev/null";
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fixture::readFile(dir / "out.txt"),
          fixture::readFile(dir / "err.txt")};
}

TEST(QvlProgram, RefusesCommandStringsAndUnknownOptionsAndRunsNothing) {
  fixture::TempDir dir;
  fixture::writeFile(dir / "QV.USR", std::string(374, '\0'), 0600);
  fixture::writeFile(dir / "qv", "#!/bin/sh\ntouch qv-ran\n", 0755);
  for (const char* args : {"-c 'touch shell-ran'", "-c", "--frobnicate", "L011101 L021101"}) {
    ProgramRun run = runQvl(dir, args);
    EXPECT_NE(run.status, 0) << args;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("qvl: ", 0), 0u) << run.err;
    EXPECT_FALSE(fixture::exists(dir / "qv-ran")) << args;
    EXPECT_FALSE(fixture::exists(dir / "shell-ran")) << args;
  }
  fixture::TerminalRun plain = fixture::runOnTerminal(qvlCommand(dir, ""));  // QV_HOME is the data directory
  EXPECT_EQ(plain.status, 0) << plain.screen;
  EXPECT_TRUE(fixture::exists(dir / "qv-ran"));
}

// The real qvl as a login shell is handed: the refusal is recorded, the command is not.
TEST(QvlProgram, ARefusedCommandIsRecordedWithoutTheCommand) {
  fixture::TempDir dir;
  const std::string audit = "QV_AUDIT='" + (dir / "audit.log") + "' ";
  for (const char* args : {"-c 'cat QV.USR'", "--password=SECRET"}) EXPECT_EQ(runQvl(dir, args, audit).status, 2);
  const std::string record = fixture::readFile(dir / "audit.log");
  EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 2) << record;
  EXPECT_NE(record.find(": refused session=- host="), std::string::npos) << record;
  EXPECT_NE(record.find(" option=-c\n"), std::string::npos) << record;
  EXPECT_NE(record.find(" option=--password\n"), std::string::npos) << record;
  EXPECT_EQ(record.find("cat"), std::string::npos) << record;
  EXPECT_EQ(record.find("SECRET"), std::string::npos) << record;
}

TEST(QvlProgram, WithoutATerminalItSaysSoAndRunsNothing) {
  fixture::TempDir dir;
  fixture::writeFile(dir / "QV.USR", std::string(374, '\0'), 0600);
  fixture::writeFile(dir / "qv", "#!/bin/sh\ntouch qv-ran\n", 0755);
  ProgramRun run = runQvl(dir, "", "setsid -w ");  // a session of its own has no terminal
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("qvl: a terminal is needed to show the menus (/dev/tty: ", 0), 0u) << run.err;
  EXPECT_FALSE(fixture::exists(dir / "qv-ran"));
}

// qv without a terminal needs one only when it shows something, and then says
// so and ends at once. A user file it cannot open brings a message up: that
// must end the run too, never wait for a key or a pause nobody sees.
TEST(QvProgram, WithoutATerminalItRunsUntilItMustShowSomething) {
  struct Case {
    const char* code;
    const char* userFile;  // how QV.USR is made
    int status;
  };
  const Case cases[] = {
      {"X011101", "head -c 374 /dev/zero > QV.USR", 0},  // nothing to show
      {"L011101", "head -c 374 /dev/zero > QV.USR", 1},  // the menus
      {"X011101", "mkfifo QV.USR", 1},
      {"X011101", "mkdir QV.USR", 1},
      {"X011101", "ln -s gone QV.USR", 1},
      {"X011101", "ln -s /dev/zero QV.USR", 1},
      {"~011101", "mkfifo QV.USR", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + ": " + c.userFile);
    fixture::TempDir dir;
    for (const char* name : {"QVC.INI", "QV.IDF"}) {
      fixture::writeFile(dir / name, fixture::readFile(std::string(QV_SOURCE_DIR) + "/data/" + name));
    }
    // timeout: a run that waits would otherwise hold the test for ever.
    const std::string command = "cd '" + dir.path() + "' && " + c.userFile + " && timeout 60 setsid -w '" +
                                QV_BINARY_DIR + "/qv' " + c.code + " 2> err.txt < /dev/null > /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    const std::string err = fixture::readFile(dir / "err.txt");
    if (c.status == 0) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(err.rfind("qv: a terminal is needed to show the menus (/dev/tty: ", 0), 0u) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
}

// From cron or a script: a chain of mode X options runs without a terminal,
// and one that would have to show something runs nothing.
TEST(QvlProgram, InModeXItRunsWithoutATerminal) {
  fixture::TempDir dir;
  fixture::writeFile(dir / "password", "SECRET\n", 0600);
  const std::string data = dir / "data";
  const std::string qvl = std::string(QV_BINARY_DIR) + "/qvl";
  ASSERT_EQ(
      std::system(
          ("'" + qvl + "' --init '" + data + "' --password-file '" + (dir / "password") + "' > /dev/null").c_str()),
      0);
  auto runWithoutTerminal = [&](const std::string& code) {
    const std::string command = "cd '" + dir.path() + "' && QV_AUDIT='" + (dir / "audit.log") +
                                "' timeout 60 setsid -w '" + qvl + "' -d '" + data + "' " + code +
                                " > out.txt 2> err.txt < /dev/null";
    const int status = std::system(command.c_str());
    return ProgramRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, fixture::readFile(dir / "out.txt"),
                      fixture::readFile(dir / "err.txt")};
  };
  // The first page's one option logs out: a batch that says so.
  ProgramRun chained = runWithoutTerminal("X011101");
  EXPECT_EQ(chained.status, 0) << chained.err;
  EXPECT_EQ(chained.out, "Logged out.\n");
  EXPECT_EQ(chained.err, "");
  EXPECT_NE(fixture::readFile(dir / "audit.log").find("run session="), std::string::npos);

  ::rename((data + "/QV.USR").c_str(), (dir / "QV.USR").c_str());
  ASSERT_EQ(::mkfifo((data + "/QV.USR").c_str(), 0600), 0);
  ProgramRun message = runWithoutTerminal("X011101");
  EXPECT_EQ(message.status, 1);
  EXPECT_EQ(message.out, "");
  EXPECT_NE(message.err.find("qv: a terminal is needed to show the menus (/dev/tty: "), std::string::npos)
      << message.err;
  EXPECT_NE(message.err.find("qvl: qv ended with exit code 1; QVEXEC.BAT is not run"), std::string::npos)
      << message.err;
}

TEST(QvlProgram, HelpVersionAndMissingPieces) {
  fixture::TempDir dir;
  ProgramRun help = runQvl(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usageText());
  ProgramRun version = runQvl(dir, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, versionText());

  ProgramRun noData = runQvl(dir, "-d '" + (dir / "gone") + "'");
  EXPECT_NE(noData.status, 0);
  EXPECT_EQ(noData.err, "qvl: data directory does not exist: " + (dir / "gone") + "\n");
  fixture::writeFile(dir / "QV.USR", std::string(374, '\0'), 0600);
  ProgramRun noQv = runQvl(dir, "");
  EXPECT_NE(noQv.status, 0);
  EXPECT_EQ(noQv.err, "qvl: cannot find the menu shell qv at " + (dir / "qv") + " (set QV_BIN to the qv program)\n");
}

}  // namespace
}  // namespace qv
