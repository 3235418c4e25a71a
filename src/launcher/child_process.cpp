#include "launcher/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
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

extern "C" void passOnEndRequest(int signal) {
  endRequested.store(signal);
  const pid_t child = runningChild.load();
  if (child > 0) ::kill(child, signal);
}

// Our environment with `overrides` set; built before fork, since after it only
// async-signal-safe calls are allowed.
std::vector<std::string> childEnvironment(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> out;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view variable = *entry;
    bool replaced = false;
    for (const auto& [name, value] : overrides) {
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

bool InterruptShield::takeInterrupt() { return interruptSeen.exchange(false); }

EndRequestWatch::EndRequestWatch() : handlers_(SIGHUP, SIGTERM, passOnEndRequest) { endRequested.store(0); }

int EndRequestWatch::requested() const { return endRequested.load(); }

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

bool runChild(const ChildSpec& request, ChildEnd& end, std::string& error, const std::function<void()>& onStopped) {
  end = ChildEnd{};
  // Everything the child needs is ready before fork: after it, only
  // async-signal-safe calls.
  std::vector<char*> argv;
  for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> environment = childEnvironment(request.environment);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int channel = request.channel;
  const int channelFd = request.channelFd;
  const char* program = request.program.c_str();
  const char* directory = request.directory.c_str();
  const auto extraUmask = static_cast<mode_t>(request.extraUmask);

  // The child reports a failed chdir or exec through this pipe; a successful
  // exec closes it empty.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const pid_t launcher = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) {
    error = std::strerror(errno);
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (pid == 0) {
    ::close(report[0]);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(SIGINT, &standard, nullptr);
    ::sigaction(SIGQUIT, &standard, nullptr);
    ::sigaction(SIGPIPE, &standard, nullptr);
    ::sigaction(SIGHUP, &standard, nullptr);
    ::sigaction(SIGTERM, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // A launcher killed outright (SIGKILL) takes its child along, as a hang-up
    // would: nothing is left running on a session that the next run removes.
    ::prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (::getppid() != launcher) ::_exit(127);
    if (extraUmask != 0) {
      mode_t old = ::umask(0);
      ::umask(old | extraUmask);
    }
    int failure = 0;
    if (channel >= 0 && (channel == channelFd ? ::fcntl(channel, F_SETFD, 0) : ::dup2(channel, channelFd)) < 0) {
      failure = errno;
    } else if (directory[0] != '\0' && ::chdir(directory) != 0) {
      failure = errno;
    } else {
      ::execve(program, argv.data(), envp.data());
      failure = errno;
    }
    ssize_t ignored = ::write(report[1], &failure, sizeof failure);
    (void)ignored;
    ::_exit(127);
  }
  runningChild.store(pid);
  // One that came before the child could be told is passed on now.
  if (int signal = endRequested.load(); signal != 0) ::kill(pid, signal);
  ::close(report[1]);
  int failure = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, onStopped ? WUNTRACED : 0) < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      runningChild.store(0);
      return false;
    }
    if (!WIFSTOPPED(status)) break;
    onStopped();
    ::kill(pid, SIGCONT);
  }
  runningChild.store(0);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    error = std::strerror(failure);
    return false;
  }
  if (WIFSIGNALED(status)) {
    end.signalled = true;
    end.number = WTERMSIG(status);
  } else {
    end.number = WEXITSTATUS(status);
  }
  return true;
}

}  // namespace qv
