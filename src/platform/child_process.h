#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// How a child ended.
struct ChildEnd {
  bool signalled = false;
  int number = 0;  // exit code, or the signal
  // As a shell reports it: the exit code, or 128 + the signal.
  int status() const { return signalled ? 128 + number : number; }
  // Ended by the keyboard's interrupt (Ctrl-C), or by its quit (Ctrl-\).
  bool byInterrupt() const;
  bool byQuit() const;
};

// A signal as a message tells it: its number and the host's name for it.
std::string signalDescription(int signal);
// The two signals that end a login (a hang-up, a request to end), by name for
// the record; another by its number.
std::string signalName(int signal);

// A program of our own image: qv's run, called in a child of ours as its main
// would be.
using ProgramEntry = int (*)(int argc, char** argv);

// The bytes of our own argv strings (argv[0] up to the end of the last one),
// which a child of our image rewrites to tell ps what it runs.
struct ArgumentArea {
  char* start = nullptr;
  std::size_t size = 0;
  static ArgumentArea of(int argc, char** argv);
};

struct ChildSpec {
  std::string program;            // a path; no search
  std::vector<std::string> argv;  // argv[0] included
  std::string directory;          // the child's working directory
  unsigned extraUmask = 0;        // bits added to the child's umask
  // Variables set in the child's environment, over what we have.
  std::vector<std::pair<std::string, std::string>> environment;
  // A descriptor of ours the child gets as `channelFd` (-1: none).
  int channel = -1;
  int channelFd = -1;
  // When set, the child is a fork of ours that runs `entry` with `argv`
  // instead of executing `program`, begun in the state a new process would
  // have; `program` and `argv` are what ps then shows.
  ProgramEntry entry = nullptr;
  ArgumentArea title;
  // A child of our image made ahead for `entry`, to take this pass (its own
  // made now when there is none, or it is gone).
  class ChildInWaiting* waiting = nullptr;
  // Called once the child has started, while it runs.
  std::function<void()> whileRunning;
};

// A fork of our image made before its pass is known, so that the fork and
// its readying as a new process are done while the launcher does other work
// (its checks at start, the batch between two passes). It ignores Ctrl-C and job control
// while it waits, then takes its orders (runChild: argv, directory, umask,
// variables) and runs the entry as a new program would. One never used is
// ended with its owner.
class ChildInWaiting {
 public:
  ChildInWaiting() = default;
  explicit ChildInWaiting(ProgramEntry program);
  ~ChildInWaiting();
  ChildInWaiting(ChildInWaiting&& other) noexcept;
  ChildInWaiting& operator=(ChildInWaiting&& other) noexcept;

  bool ready() const { return pid_ > 0; }
  ProgramEntry entry() const { return entry_; }
  // Sends `request` (with our umask of now) and waits until the child has
  // taken it up: its pid and, in `reports`, where it tells its end; -1 with
  // `failure` (ECHILD: it is gone) otherwise. Either way it is ours no more.
  int start(const ChildSpec& request, int& failure, int& reports);
  void dismiss();

 private:
  ProgramEntry entry_ = nullptr;
  int pid_ = -1;
  int channel_ = -1;
  int handle_ = -1;  // the host's handle of the process
  int forkError_ = 0;
};

// Starts the child on our terminal (stdin, stdout and stderr are handed
// over as they are) and waits for it. When the child stops, `onStopped` is
// called and the child is continued. Returns false, with `error` set, when the
// program could not be started at all. Once an end is requested
// (EndRequestWatch) it returns at once, with `end` untouched and the child
// perhaps still running: ending it goes with the whole login
// (LoginProcesses::endAll); a child is not started at all then.
bool runChild(const ChildSpec& request, ChildEnd& end, std::string& error, const std::function<void()>& onStopped = {});

// Two signals caught while it lives (the host's part of the two classes below).
class SignalPair;

// While it lives, Ctrl-C and Ctrl-\ reach only the child: the launcher, like a
// shell waiting for a command, does nothing on them but note them. Children
// get them back as default.
class InterruptShield {
 public:
  InterruptShield();
  ~InterruptShield();
  InterruptShield(const InterruptShield&) = delete;
  InterruptShield& operator=(const InterruptShield&) = delete;

  // Whether Ctrl-C or Ctrl-\ came since the last call.
  bool takeInterrupt();

 private:
  std::unique_ptr<SignalPair> handlers_;
};

// While it lives, a hang-up (SIGHUP), a request to end (SIGTERM) or the
// hang-up of `terminal` (-1: none watched) does not end the launcher on the
// spot: it is noted, the wait for a child stops (runChild), and the launcher
// ends the login's processes and tidies up after itself. Children get the
// signals back as default.
class EndRequestWatch {
 public:
  explicit EndRequestWatch(int terminal = -1);
  ~EndRequestWatch();
  EndRequestWatch(const EndRequestWatch&) = delete;
  EndRequestWatch& operator=(const EndRequestWatch&) = delete;

  // The signal that asked us to end (SIGHUP for a terminal hung up), 0 while none has.
  int requested() const;
  // Ends the process by the signal noted, as it would have ended without us.
  [[noreturn]] static void endBy(int signal);

 private:
  std::unique_ptr<SignalPair> handlers_;
};

// A pipe that a child writes its requests into (given as ChildSpec::channel),
// read here without waiting.
class RequestPipe {
 public:
  RequestPipe();
  ~RequestPipe();
  RequestPipe(const RequestPipe&) = delete;
  RequestPipe& operator=(const RequestPipe&) = delete;

  // Nothing, or why the pipe could not be made.
  const std::string& problem() const { return problem_; }
  int writeEnd() const { return write_; }
  // Everything written into it so far.
  std::string drain();

 private:
  int read_ = -1;
  int write_ = -1;
  std::string problem_;
};

}  // namespace qv
