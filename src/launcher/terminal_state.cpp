#include "launcher/terminal_state.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace qv {

namespace {

// Written before the modes go back, while the terminal still takes them raw.
constexpr std::string_view putBack =
    "\x1b[m"                                        // attributes
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l"  // mouse reports
    "\x1b[?1l\x1b>"                                 // cursor keys and keypad
    "\x1b[?1049l"                                   // the normal screen, with its cursor
    "\x1b[?25h";                                    // the cursor shown

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

TerminalState::TerminalState(int fd, const std::string& type) : fd_(fd), sequences_(!type.empty() && type != "dumb") {
  saved_ = fd_ >= 0 && ::tcgetattr(fd_, &modes_) == 0;
  if (saved_) foreground_ = ::tcgetpgrp(fd_);
}

void TerminalState::restore() const {
  if (!saved_) return;
  // From a background group the terminal's settings would stop us (SIGTTOU).
  sigset_t stopSignal, before;
  sigemptyset(&stopSignal);
  sigaddset(&stopSignal, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &stopSignal, &before);
  putBackModes();
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void TerminalState::putBackModes() const {
  if (foreground_ == ::getpgrp() && ::tcgetpgrp(fd_) != foreground_) ::tcsetpgrp(fd_, foreground_);
  termios now{};
  if (::tcgetattr(fd_, &now) != 0 || sameModes(now, modes_)) return;
  if (sequences_) {
    for (std::size_t done = 0; done < putBack.size();) {
      ssize_t n = ::write(fd_, putBack.data() + done, putBack.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  // TCSAFLUSH: the sequences go out first, and keys or mouse reports still
  // pending are dropped instead of reaching the next program.
  while (::tcsetattr(fd_, TCSAFLUSH, &modes_) != 0 && errno == EINTR) {}
}

int openControllingTerminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

}  // namespace qv
