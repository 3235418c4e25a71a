// The real terminal on a pseudo-terminal: bring-up, keys, and every way out
// leaving the terminal as it was found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "platform/posix/host_programs.h"
#include "platform/run_end.h"
#include "platform/testing/scripted_machine.h"
#include "platform/tty/terminal.h"

namespace qv {
namespace {

// Runs the code under test in a forked child on the slave side of a pty, while the test plays the
// terminal on the master side. Output gathers in output_ only while one of the waiting methods
// polls, so a test must wait for a text before it can look for it. The parent keeps its own slave
// descriptor open, which lets it examine the modes and the input queue after the child has ended.
class PtyRun {
 public:
  // Runs `body` in a child whose controlling terminal is a fresh 80 x 25 pty.
  // Its return value (or 128 + signal from RunEnded) is the exit code; what it
  // writes to `report` the test reads back.
  explicit PtyRun(const std::function<int(Terminal&, int report)>& body, const char* term = "xterm-256color") {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    // A failure here or at the pipes leaves child_ at -1, which started() reports; the destructor
    // closes what was opened into the members.
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    ::tcgetattr(slave_, &before_);
    // One pipe carries what the body reports, the other the child's stderr, so neither mixes with
    // the bytes sent to the terminal.
    int fds[2], errors[2];
    if (::pipe(fds) != 0 || ::pipe(errors) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(master_);
      ::close(fds[0]);
      ::close(errors[0]);
      ::dup2(errors[1], 2);
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::setenv("TERM", term, 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::unsetenv("COLORTERM");
      ::unsetenv("QV_VIDEO");
      int code = 0;
      {
        // The inner block destroys the terminal before _exit, which runs no destructors itself.
        Terminal terminal;
        try {
          code = body(terminal, fds[1]);
          terminal.shutdown();
        } catch (const RunEnded& e) {
          // The exception skips the shutdown() call above, so on this path only the destructor
          // follows.
          code = e.exitCode;
        }
      }
      ::_exit(code);
    }
    ::close(fds[1]);
    ::close(errors[1]);
    // With the write ends closed in the parent, both pipes reach end of file once the child's side
    // is gone, which is what ends readAll().
    report_ = fds[0];
    errors_ = errors[0];
  }

  ~PtyRun() {
    // A child that exitCode() has reaped must not be signalled, since its process number may by
    // then belong to another process.
    if (child_ > 0 && !exited_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    for (int fd : {master_, slave_, report_, errors_})
      if (fd >= 0) ::close(fd);
  }

  bool started() const { return child_ > 0; }

  // Reads what the child sends the terminal until `text` appears or time runs out.
  bool waitFor(const std::string& text, int milliseconds = 3000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The search covers all output since the start, so a text that came earlier succeeds at once.
    // The deadline is fixed beforehand; a steady trickle of output does not extend it.
    while (output_.find(text) == std::string::npos) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      readOutput(static_cast<int>(left));
    }
    return true;
  }

  void type(const std::string& bytes) {
    // A failed ASSERT leaves only this method; the calling test carries on and fails at a later
    // check.
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The terminal's window changes size; the child is told by SIGWINCH.
  void resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  // Waits until the child has read everything typed so far. What is typed
  // reaches the terminal's queue a moment later, so an empty queue counts once
  // it has held bytes, or after a while.
  bool typedAllRead(int milliseconds = 3000) {
    bool sawWaiting = false;
    for (int waited = 0; waited < milliseconds; waited += 10) {
      int waiting = 0;
      if (::ioctl(slave_, FIONREAD, &waiting) != 0) return false;
      sawWaiting = sawWaiting || waiting > 0;
      // The 200 ms cover the case where the child read the bytes between two looks, so that the
      // queue was never seen holding any. Each pass counts as 10 ms though readOutput() returns
      // sooner when output is there, so the limits are upper bounds.
      if (waiting == 0 && (sawWaiting || waited >= 200)) return true;
      readOutput(10);
    }
    return false;
  }
  // Output from `from` on; what came before it is not looked at.
  bool waitForAfter(const std::string& text, std::size_t from, int milliseconds = 3000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Tests take `from` from output().size() before an action, so that a repeated text such as a
    // redrawn HELLO is told from its first showing.
    while (output_.find(text, from) == std::string::npos) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      readOutput(static_cast<int>(left));
    }
    return true;
  }
  void signal(int number) { ::kill(child_, number); }

  // Polls for about three seconds at most, reading output meanwhile so that the child cannot block
  // on a full pty. A normal exit gives its code, death by a signal gives 1000 + its number
  // (SIGKILL gives 1009), and running out of time gives -1. Call it once: after the child is
  // reaped, waitpid no longer finds it.
  int exitCode() {
    int status = 0;
    for (int i = 0; i < 300; ++i) {
      readOutput(10);
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        exited_ = true;
        // Picks up what the child wrote just before it ended, such as the sequences that restore
        // the screen.
        readOutput(10);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      }
    }
    return -1;
  }

  // Reads to end of file and so blocks while the child holds the pipe open; call it after
  // exitCode(). The pipe is emptied, so a second call returns an empty string.
  std::string report() { return readAll(report_); }
  // What the child wrote on stderr; read once it has ended.
  std::string errors() { return readAll(errors_); }

  bool modesAsBefore() const {
    termios after{};
    ::tcgetattr(slave_, &after);
    // Compared member by member, because the structure may hold padding bytes that carry no
    // meaning.
    return after.c_iflag == before_.c_iflag && after.c_oflag == before_.c_oflag && after.c_lflag == before_.c_lflag &&
           after.c_cflag == before_.c_cflag && std::memcmp(after.c_cc, before_.c_cc, sizeof after.c_cc) == 0;
  }

  // Bytes typed but never read are still waiting on the terminal.
  std::string unreadInput() const {
    // Without O_NONBLOCK the read on an empty queue would hang instead of ending the loop.
    int flags = ::fcntl(slave_, F_GETFL);
    ::fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
    termios raw{};
    ::tcgetattr(slave_, &raw);
    termios canonicalOff = raw;
    // In canonical mode a read gives only finished lines, so a half-typed line would stay hidden.
    // TCSANOW matters too: TCSAFLUSH would discard the very bytes being looked for.
    canonicalOff.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    ::tcsetattr(slave_, TCSANOW, &canonicalOff);
    std::string out;
    char buffer[64];
    ssize_t n;
    while ((n = ::read(slave_, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    ::tcsetattr(slave_, TCSANOW, &raw);
    return out;
  }

  const std::string& output() const { return output_; }

 private:
  // Waits up to the given time, then does at most one read of 4096 bytes; callers loop until they
  // have what they need. On a timeout output_ stays as it was.
  void readOutput(int milliseconds) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, milliseconds) <= 0) return;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
  }

  static std::string readAll(int fd) {
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }

  int master_ = -1, slave_ = -1, report_ = -1, errors_ = -1;
  pid_t child_ = -1;
  bool exited_ = false;
  // The modes of the fresh pty, taken before the fork so that nothing the child does can be in
  // them.
  termios before_{};
  std::string output_;
};

// Writes text into row 1 from column 1, each cell being a character byte followed by its
// attribute. Only the screen's memory changes; the bodies rely on a later present(), pause() or
// read to send it.
void draw(Terminal& t, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    t.screen().bytes()[VideoMemory::offset(static_cast<int>(i) + 1, 1)] = static_cast<std::uint8_t>(text[i]);
    t.screen().bytes()[VideoMemory::offset(static_cast<int>(i) + 1, 1) + 1] = 0x1E;
  }
}

// The body shared by several tests. It copies each byte it reads to the report, the closing q
// included, so the report shows exactly what the terminal's input was turned into.
int readKeysUntilQ(Terminal& t, int report) {
  draw(t, "HELLO");
  for (;;) {
    std::uint8_t b = t.readByte();
    [[maybe_unused]] ssize_t n = ::write(report, &b, 1);
    if (b == 'q') return 0;
  }
}

constexpr const char* alternateScreenOn = "\x1b[?1049h";
constexpr const char* alternateScreenOff = "\x1b[?1049l";

TEST(TerminalPty, ReadsKeysAndLeavesTheTerminalAsFound) {
  PtyRun run(readKeysUntilQ);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor("HELLO"));
  EXPECT_NE(run.output().find(alternateScreenOn), std::string::npos);
  // Typed are F1 (ESC O P), the letter a, a mouse press, a key sequence with no meaning here, é in
  // UTF-8, and q. F1 must arrive as 0 and 59, which is ';', and é as 0x82, its code in code page
  // 437. The mouse press and the unknown sequence must give no bytes at all.
  run.type("\x1bOPa\x1b[<0;5;5M\x1b[99~\xc3\xa9q");
  EXPECT_EQ(run.exitCode(), 0);
  // The length is given because the expected text starts with a zero byte, at which a plain
  // literal would end.
  EXPECT_EQ(run.report(), std::string("\0;a\x82q", 5));
  const std::string& out = run.output();
  const std::size_t off = out.rfind(alternateScreenOff);
  ASSERT_NE(off, std::string::npos);
  // A terminal that ignores the alternate screen (GNU screen without
  // altscreen) keeps no menus under the shell: it is cleared in its own colours.
  const std::size_t cleared = out.rfind("\x1b[m\x1b[H\x1b[2J", off);
  ASSERT_NE(cleared, std::string::npos);
  // Together with the backward search from `off`, this fixes the order: the last drawing, then the
  // clear, then the switch away from the alternate screen.
  EXPECT_GT(cleared, out.rfind("HELLO"));
  EXPECT_TRUE(run.modesAsBefore());
}

// While the notice asks for a larger terminal, nobody sees the menus: what is
// typed then acts on nothing, and what is typed once it is large again does.
TEST(TerminalPty, KeysTypedWhileTheTerminalIsTooSmallAreDropped) {
  PtyRun run(readKeysUntilQ);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor("HELLO"));
  run.resize(70, 20);
  ASSERT_TRUE(run.waitFor("at least 80 x 25"));
  run.type("ab\r");
  // Growing the window before these bytes are read would let them count as keys typed at full
  // size, and the report would be wrong.
  ASSERT_TRUE(run.typedAllRead());
  // HELLO is already in the output from the first drawing; only one after this mark shows that the
  // menus are back.
  const std::size_t mark = run.output().size();
  run.resize(80, 25);
  ASSERT_TRUE(run.waitForAfter("HELLO", mark));
  run.type("cq");
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.report(), "cq");
}

TEST(TerminalPty, TerminatingSignalsEndTheRunAndRestoreTheTerminal) {
  for (int number : {SIGTERM, SIGHUP, SIGINT}) {
    PtyRun run(readKeysUntilQ);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitFor("HELLO"));
    run.signal(number);
    // SIGTERM gives 143, SIGHUP 129 and SIGINT 130. A child killed outright by the signal's
    // default action would give 1015 for SIGTERM, so this also shows that the run ended by an
    // ordinary exit.
    EXPECT_EQ(run.exitCode(), 128 + number) << number;
    EXPECT_NE(run.output().find(alternateScreenOff), std::string::npos) << number;
    EXPECT_TRUE(run.modesAsBefore()) << number;
  }
}

TEST(TerminalPty, CtrlCIsAKey) {
  PtyRun run(readKeysUntilQ);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor("HELLO"));
  // Were the pty still turning this byte into SIGINT, the run would end with 130 and the report
  // would lack the 3.
  run.type("\x03q");
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.report(), "\x03q");
}

// Even present() is called, but with nothing drawn, so not a single byte may go out. The exit code
// 7 shows that the body ran to its end.
TEST(TerminalPty, ARunThatDrawsNothingNeverTouchesTheTerminal) {
  PtyRun run([](Terminal& t, int) {
    t.reset();
    t.screen().setVideoMode(3);
    t.pause(50);
    t.present();
    return 7;
  });
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.exitCode(), 7);
  EXPECT_EQ(run.output(), "");
  EXPECT_TRUE(run.modesAsBefore());
}

TEST(TerminalPty, InputLeftUnreadIsDrainedOnTheWayOut) {
  PtyRun run([](Terminal& t, int) {
    draw(t, "HELLO");
    t.present();
    // Keeps the run alive long enough for the typed bytes to arrive, while the body itself never
    // reads a key.
    t.pause(400);
    return 0;
  });
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor("HELLO"));
  // Left in the queue, this line would be run as a command by the shell that gets the terminal
  // next.
  run.type("dir\r");
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.unreadInput(), "");
}

TEST(TerminalPty, ATerminalThatCannotAddressTheCursorIsRefusedInOneLine) {
  PtyRun run(
      [](Terminal& t, int) {
        draw(t, "HELLO");
        t.present();
        return 0;
      },
      "dumb");
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.exitCode(), terminalRefused);
  EXPECT_EQ(run.output(), "") << "nothing reaches a terminal that cannot show it";
  const std::string errors = run.errors();
  EXPECT_NE(errors.find("\"dumb\""), std::string::npos) << errors;
  // The first line feed must be the last character, so the message is exactly one line. An empty
  // message would pass as well, since npos equals 0 - 1 in this type; the check for the name rules
  // that out.
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
  EXPECT_TRUE(run.modesAsBefore());
}

TEST(TerminalPty, PaddingOfTheDescriptionNeverReachesTheScreen) {
  PtyRun run(
      [](Terminal& t, int) {
        draw(t, "HELLO");
        // A double line in code page 437, far from the text, so that the frame also needs a cursor
        // move and a line-drawing character.
        t.screen().bytes()[VideoMemory::offset(1, 12)] = 0xCD;
        return t.readByte() == 'q' ? 0 : 1;
      },
      "vt100");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor("HELLO"));
  run.type("q");
  EXPECT_EQ(run.exitCode(), 0);
  // A terminfo string marks a delay as $<n>, and the vt100 description has such marks; sent as
  // they stand, they would appear as text.
  EXPECT_EQ(run.output().find("$<"), std::string::npos);
}

TEST(TerminalPty, AsksForButtonsAndTheWheelOnlyAndReportsTheCellOfAClick) {
  PtyRun run([](Terminal& t, int report) {
    t.reset();
    draw(t, "HELLO");
    testing::VirtualClock clock;
    while (!t.eventWaiting()) t.waitForKey(Deadline::none(), clock, &t);
    std::optional<MouseEvent> e = t.nextEvent();
    std::string text =
        e ? std::to_string(static_cast<int>(e->kind)) + " " + std::to_string(e->column) + " " + std::to_string(e->row)
          : "none";
    [[maybe_unused]] ssize_t n = ::write(report, text.data(), text.size());
    return 0;
  });
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor("HELLO"));
  EXPECT_NE(run.output().find("\x1b[?1000h"), std::string::npos);
  EXPECT_NE(run.output().find("\x1b[?1006h"), std::string::npos);
  EXPECT_EQ(run.output().find("\x1b[?1003h"), std::string::npos) << "no motion tracking";
  EXPECT_EQ(run.output().find("\x1b[?1002h"), std::string::npos) << "no motion tracking";
  // Button code 35 is motion with no button held, then come the press and the release of the left
  // button at column 12, row 7. The body takes one event, so a motion that was not skipped would
  // show up as column 3, row 3.
  run.type("\x1b[<35;3;3M\x1b[<0;12;7M\x1b[<0;12;7m");
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.report(), "0 12 7");
  EXPECT_NE(run.output().find("\x1b[?1000l"), std::string::npos) << "mouse reports off on the way out";
}

TEST(TerminalPty, TheCursorShowsOnlyWhereTheSystemPutsACaret) {
  PtyRun run([](Terminal& t, int) {
    draw(t, "HELLO");
    t.screen().setCursor(3, 5);
    t.pause(1);
    // Holds the child until the test has checked that setting a position alone did not show the
    // cursor; the typed a lets it go on to showCursor().
    t.readByte();
    t.screen().showCursor(true);
    t.pause(1);
    return t.readByte() == 'q' ? 0 : 1;
  });
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor("HELLO"));
  EXPECT_EQ(run.output().find("\x1b[?25h"), std::string::npos);
  run.type("a");
  ASSERT_TRUE(run.waitFor("\x1b[?25h")) << ::testing::PrintToString(run.output());
  run.type("q");
  EXPECT_EQ(run.exitCode(), 0);
}

// A run-now program: it writes on the terminal's own screen, then the prompt.
int runNowProgram(Terminal& t, int report, const char* output, const char* failure) {
  draw(t, "MENUS");
  t.present();
  t.suspend();
  // Opens the child's controlling terminal, which is the pty, so the output reaches it as a
  // separate program's would, without passing through Terminal.
  int fd = ::open("/dev/tty", O_WRONLY | O_CLOEXEC);
  [[maybe_unused]] ssize_t n = ::write(fd, output, std::strlen(output));
  ::close(fd);
  t.resumeLater();
  t.holdOutput(failure, "Any Key to Return");
  // This key both answers the prompt and is returned here, so it reaches the report.
  std::uint8_t key = t.readByte();
  n = ::write(report, &key, 1);
  return 0;
}

// One ending of a program's output. The cursor report gives row and column from 1, and a column
// other than 1 means that the output stopped inside a row; beforePrompt holds the exact bytes
// expected directly before the prompt's text.
struct HoldCase {
  const char* what;
  const char* output;
  const char* cursorReport;  // the terminal's answer to "\e[6n"
  const char* failure;
  std::string beforePrompt;
};

TEST(TerminalPty, TheReturnPromptGoesOnTheRowAfterTheOutputAndIsClearedAfterTheKey) {
  // "no new line" has 11 characters, so the cursor stands in column 12 and a line break must come
  // before the prompt; with column 1 none is added. The pty turns the \n of "lines\n" into \r\n. A
  // failure text is printed after the query and ends with its own line break.
  const HoldCase cases[] = {
      {"output ending in a new line", "two\nlines\n", "\x1b[3;1R", "", "lines\r\n\x1b[6n\x1b[5;36m"},
      {"output ending inside a row", "no new line", "\x1b[2;12R", "", "no new line\x1b[6n\r\n\x1b[5;36m"},
      {"a program that could not start", "", "\x1b[2;1R", "/no/such: No such file or directory",
       "\x1b[6n/no/such: No such file or directory\r\n\x1b[5;36m"},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.what);
    PtyRun run([&](Terminal& t, int report) { return runNowProgram(t, report, c.output, c.failure); });
    ASSERT_TRUE(run.started());
    // The test has to answer the query as a real terminal would, and the reply may be typed only
    // once the query is out.
    ASSERT_TRUE(run.waitFor("\x1b[6n"));
    run.type(c.cursorReport);
    ASSERT_TRUE(run.waitFor("Any Key to Return"));
    const std::string& out = run.output();
    const std::size_t prompt = out.find("Any Key to Return");
    EXPECT_EQ(out.substr(prompt - c.beforePrompt.size(), c.beforePrompt.size()), c.beforePrompt);
    run.type("k");
    ASSERT_TRUE(run.waitFor("\r\x1b[K"));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.report(), "k") << "the key stays for the next read";
    EXPECT_LT(prompt, out.find("\r\x1b[K"));
  }
}

TEST(TerminalPty, TerminatingSignalsEndTheWaitAtTheReturnPrompt) {
  for (int number : {SIGTERM, SIGHUP}) {
    PtyRun run([](Terminal& t, int report) { return runNowProgram(t, report, "done\n", ""); });
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitFor("\x1b[6n"));
    // Answering the query first brings the child to the wait for the key, which is the wait the
    // signal is meant to interrupt.
    run.type("\x1b[3;1R");
    ASSERT_TRUE(run.waitFor("Any Key to Return"));
    run.signal(number);
    EXPECT_EQ(run.exitCode(), 128 + number) << number;
    EXPECT_TRUE(run.modesAsBefore()) << number;
  }
}

// A hang-up or SIGTERM while a program runs (run-now, the F6 shell) reaches
// the program as a hang-up and ends the run, whether the program heeds it or not.
TEST(TerminalPty, TerminatingSignalsReachTheProgramWaitedForAndEndTheRun) {
  char name[] = "/tmp/qv-program-XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const std::string pidFile = std::string(name) + "/pid";
  // An ignored signal stays ignored across exec, so with the trap the sleep that replaces the
  // shell is deaf to the hang-up as well.
  for (const char* deafness : {"", "trap '' HUP; "}) {
    for (int number : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(deafness) + std::to_string(number));
      ::unlink(pidFile.c_str());
      PtyRun run([&](Terminal& t, int) {
        draw(t, "MENUS");
        t.present();
        HostPrograms programs(t, AuditLog::none());
        // The number is written to a temporary file and moved into place, so the test never reads
        // half of it. exec keeps the process number, so the number that $$ gave is that of the
        // sleep.
        programs.run("/bin/sh", "/C " + std::string(deafness) + "echo $$ > " + pidFile + ".tmp; mv " + pidFile +
                                    ".tmp " + pidFile + "; exec sleep 30");
        return 0;
      });
      ASSERT_TRUE(run.started());
      std::string pid;
      for (int i = 0; i < 300 && pid.empty(); ++i) {
        ::usleep(10000);
        std::ifstream in(pidFile);
        std::getline(in, pid);
      }
      ASSERT_FALSE(pid.empty()) << "the program did not start";
      const pid_t program = static_cast<pid_t>(std::stol(pid));
      // Goes to the run's own process alone, not to the program.
      run.signal(number);
      EXPECT_EQ(run.exitCode(), 128 + number);
      EXPECT_TRUE(run.modesAsBefore());
      // Only the program that heeds the hang-up must be gone; the deaf one may live on until the
      // SIGKILL below.
      if (*deafness == '\0') {
        bool gone = false;
        for (int i = 0; i < 300 && !gone; ++i) {
          // Signal 0 delivers nothing and only asks whether the process exists. An ended process
          // still counts until it is reaped, hence the repeated looks.
          gone = ::kill(program, 0) != 0;
          if (!gone) ::usleep(10000);
        }
        EXPECT_TRUE(gone) << "the program still runs";
      }
      ::kill(program, SIGKILL);
    }
  }
  [[maybe_unused]] const int removed = std::system(("rm -rf '" + std::string(name) + "'").c_str());
}

TEST(TerminalPty, AProgramThatCannotStartSaysWhyAboveThePrompt) {
  PtyRun run([](Terminal& t, int report) {
    draw(t, "MENUS");
    t.present();
    HostPrograms programs(t, AuditLog::none());
    DosError error = programs.run("/no/such/program", "");
    programs.holdOutput("Any Key to Return");
    t.readByte();
    std::string code = std::to_string(error);
    [[maybe_unused]] ssize_t n = ::write(report, code.data(), code.size());
    return 0;
  });
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor("\x1b[6n"));
  run.type("\x1b[1;1R");
  ASSERT_TRUE(run.waitFor("Any Key to Return"));
  EXPECT_NE(run.output().find("/no/such/program: No such file or directory\r\n"), std::string::npos)
      << ::testing::PrintToString(run.output());
  run.type("x");
  EXPECT_EQ(run.exitCode(), 0);
  // 2 is DOS's "file not found", so the failed start reaches the caller as an error code as well
  // as the text on the screen.
  EXPECT_EQ(run.report(), "2");
}

}  // namespace
}  // namespace qv
