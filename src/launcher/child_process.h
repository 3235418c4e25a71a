#pragma once
#include <signal.h>

#include <string>
#include <vector>

namespace qv {

// How a child ended.
struct ChildEnd {
  bool signalled = false;
  int number = 0;  // exit code, or the signal
  // As a shell reports it: the exit code, or 128 + the signal.
  int status() const { return signalled ? 128 + number : number; }
};

struct ChildSpec {
  std::string program;            // a path; no search
  std::vector<std::string> argv;  // argv[0] included
  std::string directory;          // the child's working directory
  unsigned extraUmask = 0;        // bits added to the child's umask
};

// Starts the child on our terminal (stdin, stdout and stderr are handed
// over as they are) and waits for it. Returns false, with `error` set, when
// the program could not be started at all.
bool runChild(const ChildSpec& request, ChildEnd& end, std::string& error);

// While it lives, Ctrl-C and Ctrl-\ reach only the child: the launcher, like a
// shell waiting for a command, ignores them. Children get them back as default.
class InterruptShield {
 public:
  InterruptShield();
  ~InterruptShield();
  InterruptShield(const InterruptShield&) = delete;
  InterruptShield& operator=(const InterruptShield&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

}  // namespace qv
