#pragma once
#include <csignal>
#include <vector>

namespace qv {

// The self-pipe: the handlers of SIGTERM, SIGHUP, SIGINT and SIGWINCH only
// write the signal's number into it; the waiting code reads it and acts.
class SignalPipe {
 public:
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  void install();
  // The dispositions found at install() come back.
  void uninstall();
  bool installed() const { return installed_; }
  // While another program has the terminal, Ctrl-C and Ctrl-\ are its own.
  void holdInterrupts();
  void releaseInterrupts();

  int fd() const { return read_; }
  // The signals noted since the last call.
  std::vector<int> take();

 private:
  static constexpr int handled[] = {SIGTERM, SIGHUP, SIGINT, SIGWINCH};
  int read_ = -1;
  int write_ = -1;
  bool installed_ = false;
  bool held_ = false;
  struct sigaction previous_[4] = {};
  struct sigaction beforeHold_[2] = {};
};

}  // namespace qv
