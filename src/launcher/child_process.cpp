/*
 * Starts one child process on the launcher's own terminal, waits until it ends, and keeps signals
 * from ending the launcher meanwhile. runChild publishes the child's pid in a static that the
 * handler for SIGHUP and SIGTERM reads, and the handler leaves its signal in another static that
 * runChild reads back, so the two meet whichever comes first. The guard classes install their
 * handlers through SignalPair, which restores the old ones on destruction.
 */
#include "launcher/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

extern char** environ;

namespace qv {

namespace {

// A signal handler can reach nothing but a static.
std::atomic<bool> interruptSeen{false};

extern "C" void noteInterrupt(int) { interruptSeen.store(true); }

std::atomic<int> endRequested{0};
std::atomic<pid_t> runningChild{0};

// The request is stored before the pid is read, while runChild stores the pid before it reads the
// request. With the order crossed like this, at least one side sees the other's value; the child
// may get the signal twice, but it is not missed in between.
extern "C" void passOnEndRequest(int signal) {
  endRequested.store(signal);
  const pid_t child = runningChild.load();
  // 0 means that no child runs; kill with pid 0 would signal the launcher's whole process group.
  if (child > 0) ::kill(child, signal);
}

// Our environment with `overrides` set.
std::vector<std::string> childEnvironment(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> out;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view variable = *entry;
    bool replaced = false;
    for (const auto& [name, value] : overrides) {
      // The "=" right after the name keeps an override of PATH from also dropping a variable such
      // as PATHEXT.
      if (variable.size() > name.size() && variable.compare(0, name.size(), name) == 0 && variable[name.size()] == '=') {
        replaced = true;
      }
    }
    if (!replaced) out.emplace_back(variable);
  }
  for (const auto& [name, value] : overrides) out.push_back(name + "=" + value);
  return out;
}

}  // namespace

// The empty initialiser leaves sa_flags at 0, which is what keeps SA_RESTART off. The earlier
// actions land in old_ for the destructor.
SignalPair::SignalPair(int first, int second, void (*handler)(int)) : signals_{first, second} {
  struct sigaction note {};
  note.sa_handler = handler;
  sigemptyset(&note.sa_mask);
  for (int i = 0; i < 2; ++i) ::sigaction(signals_[i], &note, &old_[i]);
}

SignalPair::~SignalPair() {
  for (int i = 0; i < 2; ++i) ::sigaction(signals_[i], &old_[i], nullptr);
}

InterruptShield::InterruptShield() : handlers_(SIGINT, SIGQUIT, noteInterrupt) { interruptSeen.store(false); }

// Reading and clearing are one atomic step, so a signal that arrives between two calls is kept for
// the later one.
bool InterruptShield::takeInterrupt() { return interruptSeen.exchange(false); }

EndRequestWatch::EndRequestWatch() : handlers_(SIGHUP, SIGTERM, passOnEndRequest) { endRequested.store(0); }

int EndRequestWatch::requested() const { return endRequested.load(); }

// With the default action back and the signal unblocked, raise ends the process, and the parent
// sees a death by signal instead of an exit code. The _exit is only a fallback, for instance 143
// for SIGTERM (128 + 15).
void EndRequestWatch::endBy(int signal) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

// True means that the child ran and was reaped, even if it failed: its exit code or signal is in
// `end`, not in the result.
bool runChild(const ChildSpec& request, ChildEnd& end, std::string& error, const std::function<void()>& onStopped) {
  end = ChildEnd{};
  std::vector<char*> argv;
  // The pointers borrow from the strings in `request` and, below, in `environment`; both must stay
  // unchanged until the spawn has returned.
  for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> environment = childEnvironment(request.environment);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int channel = request.channel;
  // Bits are only added: with our umask 022 and extra bits 077 the child starts with 077. A umask
  // can be read only by setting another, hence the two calls before the spawn.
  const auto extraUmask = static_cast<mode_t>(request.extraUmask);

  // posix_spawn shares our memory until the exec instead of copying it, and
  // reports a failed chdir, descriptor or exec as its result. (qv ends with
  // its launcher by itself: it asks for a hang-up when its parent goes.)
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  // A descriptor passed onto itself loses its close-on-exec flag.
  if (channel >= 0) ::posix_spawn_file_actions_adddup2(&actions, channel, request.channelFd);
  if (!request.directory.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());
  sigset_t standard;
  sigemptyset(&standard);
  // An exec resets handled signals by itself but leaves ignored ones ignored; naming them here
  // gives the child the default in both cases.
  for (int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM}) sigaddset(&standard, signal);
  ::posix_spawnattr_setsigdefault(&attributes, &standard);
  // A blocked signal would stay blocked across the exec, so the child starts with an empty mask.
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // The child starts with our umask; the launcher has no other thread to mind.
  const mode_t ownUmask = ::umask(0);
  ::umask(ownUmask | extraUmask);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so the clean-up calls below cannot spoil it.
  const int failure = ::posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), envp.data());
  ::umask(ownUmask);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) {
    error = std::strerror(failure);
    return false;
  }
  runningChild.store(pid);
  // One that came before the child could be told is passed on now.
  if (int signal = endRequested.load(); signal != 0) ::kill(pid, signal);

  int status = 0;
  for (;;) {
    // Without a callback WUNTRACED is left out, so a stopped child is not reported and the wait
    // simply goes on.
    if (::waitpid(pid, &status, onStopped ? WUNTRACED : 0) < 0) {
      // Our handlers interrupt the wait; they have already noted or passed on the signal, so
      // waiting resumes.
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      runningChild.store(0);
      return false;
    }
    if (!WIFSTOPPED(status)) break;
    onStopped();
    ::kill(pid, SIGCONT);
  }
  // Once reaped, the pid may be given to another process, so the handler must no longer find it
  // here.
  runningChild.store(0);
  if (WIFSIGNALED(status)) {
    end.signalled = true;
    end.number = WTERMSIG(status);
  } else {
    end.number = WEXITSTATUS(status);
  }
  return true;
}

}  // namespace qv
