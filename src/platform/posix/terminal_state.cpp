#include "platform/terminal_state.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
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

// Written before the modes go back, while the terminal still takes them raw.
void writeWhole(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

struct TerminalState::Saved {
  termios modes{};
  pid_t foreground = -1;  // the terminal's foreground group when we started
};

TerminalState::TerminalState(int fd, const std::string& type) : fd_(fd), sequences_(!type.empty() && type != "dumb") {
  auto saved = std::make_unique<Saved>();
  if (fd_ >= 0 && ::tcgetattr(fd_, &saved->modes) == 0) {
    saved->foreground = ::tcgetpgrp(fd_);
    saved_ = std::move(saved);
  }
}

TerminalState::~TerminalState() = default;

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
  if (saved_->foreground == ::getpgrp() && ::tcgetpgrp(fd_) != saved_->foreground) ::tcsetpgrp(fd_, saved_->foreground);
  termios now{};
  if (::tcgetattr(fd_, &now) != 0 || sameModes(now, saved_->modes)) return;
  if (sequences_) writeWhole(fd_, putBack);
  // TCSAFLUSH: the sequences go out first, and keys or mouse reports still
  // pending are dropped instead of reaching the next program.
  while (::tcsetattr(fd_, TCSAFLUSH, &saved_->modes) != 0 && errno == EINTR) {}
}

struct EchoOff::Saved {
  termios modes{};
};

EchoOff::EchoOff(int fd) : fd_(fd) {
  auto saved = std::make_unique<Saved>();
  if (::tcgetattr(fd_, &saved->modes) != 0) return;
  termios quiet = saved->modes;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK));
  quiet.c_lflag |= ECHONL;
  if (::tcsetattr(fd_, TCSANOW, &quiet) == 0) saved_ = std::move(saved);
}

EchoOff::~EchoOff() {
  if (saved_) ::tcsetattr(fd_, TCSANOW, &saved_->modes);
}

int openControllingTerminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

}  // namespace qv
