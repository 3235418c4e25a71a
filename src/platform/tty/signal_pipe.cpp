/*
 * Turns signals into bytes in a pipe, so that ordinary code can poll for them and act outside the
 * handler. Installing and holding interrupts may overlap in either order; the saved SIGINT
 * dispositions are swapped between two arrays to keep both undoable.
 */
#include "platform/tty/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace qv {

namespace {

// A signal handler can reach nothing but a static; this one fd is all it needs.
std::atomic<int> pipeForHandler{-1};

// Interrupted code may be about to test errno, so it is put back. The write end does not block: a
// full pipe drops the byte.
extern "C" void noteSignal(int signal) {
  int saved = errno;
  int fd = pipeForHandler.load();
  if (fd >= 0) {
    auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

struct sigaction disposition(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return action;
}

// SIGINT must stay first: install() and uninstall() reach its saved disposition as beforeHold_[0].
constexpr int interrupts[2] = {SIGINT, SIGQUIT};

}  // namespace

SignalPipe::SignalPipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    read_ = fds[0];
    write_ = fds[1];
  }
}

SignalPipe::~SignalPipe() {
  releaseInterrupts();
  uninstall();
  if (read_ >= 0) ::close(read_);
  if (write_ >= 0) ::close(write_);
}

void SignalPipe::install() {
  if (installed_) return;
  // Stored before any handler is set, so the first signal already finds the pipe.
  pipeForHandler.store(write_);
  struct sigaction action = disposition(noteSignal);
  for (int i = 0; i < 4; ++i) {
    // While interrupts are held, SIGINT stays ignored until they are released.
    if (held_ && handled[i] == SIGINT) {
      // The original disposition moves to previous_, and our handler takes its place as what
      // releaseInterrupts() will set.
      previous_[i] = beforeHold_[0];
      beforeHold_[0] = action;
      continue;
    }
    ::sigaction(handled[i], &action, &previous_[i]);
  }
  installed_ = true;
}

void SignalPipe::uninstall() {
  if (!installed_) return;
  for (int i = 0; i < 4; ++i) {
    if (held_ && handled[i] == SIGINT) {
      // The reverse swap: a later release restores what was there before install().
      beforeHold_[0] = previous_[i];
      continue;
    }
    ::sigaction(handled[i], &previous_[i], nullptr);
  }
  installed_ = false;
  pipeForHandler.store(-1);
}

void SignalPipe::holdInterrupts() {
  // A second hold would save SIG_IGN as the disposition to restore.
  if (held_) return;
  struct sigaction ignore = disposition(SIG_IGN);
  for (int i = 0; i < 2; ++i) ::sigaction(interrupts[i], &ignore, &beforeHold_[i]);
  held_ = true;
}

void SignalPipe::releaseInterrupts() {
  if (!held_) return;
  for (int i = 0; i < 2; ++i) ::sigaction(interrupts[i], &beforeHold_[i], nullptr);
  held_ = false;
}

std::vector<int> SignalPipe::take() {
  std::vector<int> signals;
  if (read_ < 0) return signals;
  unsigned char buffer[64];
  for (;;) {
    ssize_t n = ::read(read_, buffer, sizeof buffer);
    // An interrupted read is tried again; an empty pipe gives EAGAIN and ends the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) signals.push_back(buffer[i]);
  }
  return signals;
}

}  // namespace qv
