#pragma once
#include <chrono>
#include <vector>

namespace qv {

// Every process that one login starts, however far down and in whatever
// process group or session it put itself (the F6 shell's jobs, a daemon a
// batch left): while this lives the launcher takes in the orphans among them
// (a child subreaper), so each stays a descendant of ours and can be ended
// with the login. A Windows port would hold the login in a job object.
//
// Orphans that end are reaped by the launcher's wait for its child (runChild).
class LoginProcesses {
 public:
  LoginProcesses();
  ~LoginProcesses();
  LoginProcesses(const LoginProcesses&) = delete;
  LoginProcesses& operator=(const LoginProcesses&) = delete;

  // Hangs up every process of the login (SIGHUP, then SIGCONT for one that is
  // stopped), gives them `grace` to end, then kills what is left and waits as
  // long again for it to go. Reaps all of them that are ours to reap.
  void endAll(std::chrono::milliseconds grace);

  // The process ids of the login that still run (a zombie runs no more).
  static std::vector<int> running();
};

}  // namespace qv
