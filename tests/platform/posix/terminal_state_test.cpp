/*
 * Drives TerminalState over a pseudo-terminal: the modes are read back from the terminal side, the
 * escape sequences from the master side.
 */
#include "platform/terminal_state.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace qv {
namespace {

struct Pty {
  Pty() {
    EXPECT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    ::close(master);
    ::close(terminal);
  }
  // Takes up to 512 bytes that have arrived since the last call. The master does not block, so
  // silence makes read fail and gives an empty string instead of hanging the test.
  std::string sent() {
    char buffer[512];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  }
  int master = -1, terminal = -1;
};

void makeRaw(int fd) {
  termios raw{};
  ::tcgetattr(fd, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(fd, TCSANOW, &raw);
}

TEST(TerminalState, PutsBackTheModesAndTheScreenOnlyWhenTheyWereChanged) {
  Pty pty;
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.terminal, &before), 0);
  // Built before makeRaw, because the modes found now are the ones restore() must bring back.
  TerminalState state(pty.terminal, "xterm");

  state.restore();  // qv died before it touched the terminal: nothing to put back
  EXPECT_EQ(pty.sent(), "");

  makeRaw(pty.terminal);
  state.restore();
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.terminal, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  // Attributes, mouse reporting, cursor keys and keypad are reset, then the alternate screen is
  // left and the cursor shown.
  EXPECT_EQ(pty.sent(), "\x1b[m\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1l\x1b>\x1b[?1049l\x1b[?25h");
}

TEST(TerminalState, ATerminalThatDrawsNoScreenGetsItsModesOnly) {
  Pty pty;
  TerminalState state(pty.terminal, "dumb");
  makeRaw(pty.terminal);
  state.restore();
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.terminal, &after), 0);
  // cfmakeraw clears ICANON, so finding it set proves the modes came back.
  EXPECT_NE(after.c_lflag & ICANON, 0u);
  EXPECT_EQ(pty.sent(), "");
}

}  // namespace
}  // namespace qv
