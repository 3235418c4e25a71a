#pragma once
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

  // Only when qv left the terminal changed (its modes differ from ours): our
  // modes back, input typed meanwhile dropped, attributes reset, mouse reports
  // off, the normal keypad, the normal screen and the cursor shown.
  void restore() const;

 private:
  int fd_;
  bool saved_ = false;
  bool sequences_;
  termios modes_{};
};

// The controlling terminal, opened close-on-exec; -1 with errno when there is none.
int openControllingTerminal();

}  // namespace qv
