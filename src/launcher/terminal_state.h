#pragma once
#include <sys/types.h>
#include <termios.h>

#include <string>

namespace qv {

// The terminal as qvl found it, so that it can be put back when qv dies
// without putting it back itself (SIGKILL, SIGQUIT, a crash).
class TerminalState {
 public:
  // Notes the modes of the terminal on `fd`, which stays the caller's. `type`
  // is the terminal type (TERM): one that draws no screen gets no sequences.
  TerminalState(int fd, const std::string& type);

  // The foreground back to our process group when we had it and a program
  // killed on it (a job of the F6 shell) kept it; then, only when qv left the
  // terminal changed (its modes differ from ours): our modes back, input typed
  // meanwhile dropped, attributes reset, mouse reports off, the normal keypad,
  // the normal screen and the cursor shown.
  void restore() const;

  int fd() const { return fd_; }

 private:
  void putBackModes() const;

  int fd_;
  pid_t foreground_ = -1;  // the terminal's foreground group when we started
  bool saved_ = false;
  bool sequences_;
  termios modes_{};
};

// The controlling terminal, opened close-on-exec; -1 with errno when there is none.
int openControllingTerminal();

}  // namespace qv
