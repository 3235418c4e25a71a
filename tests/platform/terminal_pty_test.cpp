// The real terminal on a pseudo-terminal: bring-up, keys, and every way out
// leaving the terminal as it was found.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/host/terminal.h"
#include "platform/run_end.h"

namespace qv {
namespace {

// The parent holds both ends of the pty: master_ to type and to read the output, slave_ to look at
// the modes and the input queue. As slave_ stays open, both outlive the child. The usual order is
// started, waitFor, type or signal, exitCode, and only then report, modesAsBefore or unreadInput.
class PtyRun {
 public:
  // Runs `body` in a child whose controlling terminal is a fresh 80 x 25 pty.
  // Its return value (or 128 + signal from RunEnded) is the exit code; what it
  // writes to `report` the test reads back.
  explicit PtyRun(const std::function<int(Terminal&, int report)>& body) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    // If openpty, pipe or fork fails, child_ stays or becomes -1, which started reports to the
    // test.
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    ::tcgetattr(slave_, &before_);
    int fds[2];
    if (::pipe(fds) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(master_);
      ::close(fds[0]);
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::setenv("TERM", "xterm-256color", 1);
      ::unsetenv("COLORTERM");
      ::unsetenv("QV_VIDEO");
      // The inner block destroys the Terminal before _exit, which runs no destructors. _exit also
      // keeps the child from running the test program's exit handlers and flushing its buffers a
      // second time.
      int code = 0;
      {
        Terminal terminal;
        // RunEnded skips shutdown and brings its own exit code.
        try {
          code = body(terminal, fds[1]);
          terminal.shutdown();
        } catch (const RunEnded& e) {
          code = e.exitCode;
        }
      }
      ::_exit(code);
    }
    ::close(fds[1]);
    // The parent's write end is closed by now; while a copy of it stayed open, report would wait
    // for the end of the pipe forever.
    report_ = fds[0];
  }

  ~PtyRun() {
    // Ends and reaps a child still running, for instance after a failed ASSERT. exited_ guards a
    // pid already collected by exitCode, which the system may have given to another process.
    if (child_ > 0 && !exited_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    for (int fd : {master_, slave_, report_})
      if (fd >= 0) ::close(fd);
  }

  bool started() const { return child_ > 0; }

  // Reads what the child sends the terminal until `text` appears or time runs out.
  bool waitFor(const std::string& text, int milliseconds = 3000) {
    // The deadline is fixed once, so output that keeps trickling in does not extend it. The search
    // covers all output so far, which finds text split over two reads or received earlier.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (output_.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      readOutput(static_cast<int>(left));
    }
    return true;
  }

  void type(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void signal(int number) { ::kill(child_, number); }

  int exitCode() {
    int status = 0;
    for (int i = 0; i < 300; ++i) {
      // Reading goes on while waiting, as a child blocked on a full pty would never exit. 300
      // rounds of up to 10 ms make about three seconds; after that -1 means it is still running.
      readOutput(10);
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        exited_ = true;
        readOutput(10);
        // Adding 1000 sets death by a signal apart from the 128 + signal that RunEnded gives: for
        // SIGTERM, 15, that is 1015 against 143.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      }
    }
    return -1;
  }

  // Reads until the end of the pipe and so blocks while the child lives; call it after exitCode.
  std::string report() {
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(report_, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }

  bool modesAsBefore() const {
    termios after{};
    ::tcgetattr(slave_, &after);
    return after.c_iflag == before_.c_iflag && after.c_oflag == before_.c_oflag && after.c_lflag == before_.c_lflag &&
           after.c_cflag == before_.c_cflag && std::memcmp(after.c_cc, before_.c_cc, sizeof after.c_cc) == 0;
  }

  // Bytes typed but never read are still waiting on the terminal.
  std::string unreadInput() const {
    int flags = ::fcntl(slave_, F_GETFL);
    ::fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
    termios raw{};
    ::tcgetattr(slave_, &raw);
    termios canonicalOff = raw;
    // In canonical mode a read hands out finished lines only, and "di" without Enter would go
    // unseen. TCSANOW keeps the waiting input, where TCSAFLUSH would discard it. O_NONBLOCK ends
    // the loop once the queue is empty.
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
  void readOutput(int milliseconds) {
    pollfd p{master_, POLLIN, 0};
    // A timeout or an error adds nothing; the callers' own limits decide when to give up.
    if (::poll(&p, 1, milliseconds) <= 0) return;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
  }

  int master_ = -1, slave_ = -1, report_ = -1;
  pid_t child_ = -1;
  bool exited_ = false;
  termios before_{};
  std::string output_;
};

// Fills video memory only; the text goes out with a later readByte or present. One attribute for
// all letters lets them go out unbroken, as waitFor needs to find them.
void draw(Terminal& t, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    t.screen().bytes()[VideoMemory::offset(static_cast<int>(i) + 1, 1)] = static_cast<std::uint8_t>(text[i]);
    t.screen().bytes()[VideoMemory::offset(static_cast<int>(i) + 1, 1) + 1] = 0x1E;
  }
}

int readKeysUntilQ(Terminal& t, int report) {
  draw(t, "HELLO");
  for (;;) {
    std::uint8_t b = t.readByte();
    // Each key is reported at once, so those read before a signal or a failure are not lost.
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
  run.type("\x1bOPa\x1b[<0;5;5M\x1b[99~\xc3\xa9q");
  EXPECT_EQ(run.exitCode(), 0);
  // ESC O P is F1, reported as 0 and scan code 59, which is ';'. The mouse report and the unknown
  // sequence give no bytes, and C3 A9 becomes 0x82. The length is given because the string starts
  // with a NUL.
  EXPECT_EQ(run.report(), std::string("\0;a\x82q", 5));
  EXPECT_NE(run.output().find(alternateScreenOff), std::string::npos);
  EXPECT_TRUE(run.modesAsBefore());
}

TEST(TerminalPty, TerminatingSignalsEndTheRunAndRestoreTheTerminal) {
  for (int number : {SIGTERM, SIGHUP, SIGINT}) {
    PtyRun run(readKeysUntilQ);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitFor("HELLO"));
    run.signal(number);
    EXPECT_EQ(run.exitCode(), 128 + number) << number;
    EXPECT_NE(run.output().find(alternateScreenOff), std::string::npos) << number;
    EXPECT_TRUE(run.modesAsBefore()) << number;
  }
}

TEST(TerminalPty, CtrlCIsAKey) {
  PtyRun run(readKeysUntilQ);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor("HELLO"));
  // Byte 3 would raise SIGINT if the terminal still turned control characters into signals; here
  // it must arrive as a key.
  run.type("\x03q");
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.report(), "\x03q");
}

TEST(TerminalPty, ARunThatDrawsNothingNeverTouchesTheTerminal) {
  PtyRun run([](Terminal& t, int) {
    t.reset();
    t.screen().setVideoMode(3);
    t.pause(50);
    t.present();
    // The 7 shows that the body ran to its end, so the empty output is not that of a child that
    // failed early.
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
    // The pause leaves time for the test to see HELLO and type, while the body itself reads no
    // key.
    t.pause(400);
    return 0;
  });
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor("HELLO"));
  run.type("dir\r");
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.unreadInput(), "");
}

}  // namespace
}  // namespace qv
