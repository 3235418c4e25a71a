#pragma once
#include <memory>
#include <string>

namespace qv {

// The terminal as qvl found it, so that it can be put back when qv dies
// without putting it back itself (SIGKILL, SIGQUIT, a crash).
class TerminalState {
 public:
  // Notes the modes of the terminal on `fd`, which stays the caller's. `type`
  // is the terminal type (TERM): one that draws no screen gets no sequences.
  TerminalState(int fd, const std::string& type);
  ~TerminalState();
  TerminalState(const TerminalState&) = delete;
  TerminalState& operator=(const TerminalState&) = delete;

  // The foreground back to our process group when we had it and a program
  // killed on it (a job of the F6 shell) kept it; then, only when qv left the
  // terminal changed (its modes differ from ours): our modes back, input typed
  // meanwhile dropped, attributes reset, mouse reports off, the normal keypad,
  // the normal screen and the cursor shown.
  void restore() const;

  int fd() const { return fd_; }

 private:
  struct Saved;  // the host's record of the terminal's modes and foreground
  void putBackModes() const;

  int fd_;
  bool sequences_;
  std::unique_ptr<Saved> saved_;  // none when the terminal's modes could not be read
};

// Echo off on the terminal `fd` for as long as it lives, for a password.
// Neither going off nor coming back throws away what was typed: an answer
// typed (or pasted) before the prompt shows is kept. Only characters that
// arrived while echo was still on have been shown.
class EchoOff {
 public:
  explicit EchoOff(int fd);
  ~EchoOff();
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

  // With echo off the line end is still echoed; elsewhere the caller writes it.
  bool echoesLineEnd() const { return saved_ != nullptr; }

 private:
  struct Saved;

  int fd_;
  std::unique_ptr<Saved> saved_;
};

// The controlling terminal, opened close-on-exec; -1 with errno when there is none.
int openControllingTerminal();

}  // namespace qv
