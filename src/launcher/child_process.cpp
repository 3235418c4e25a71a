#include "launcher/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv {

InterruptShield::InterruptShield() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &interrupt_);
  ::sigaction(SIGQUIT, &ignore, &quit_);
}

InterruptShield::~InterruptShield() {
  ::sigaction(SIGINT, &interrupt_, nullptr);
  ::sigaction(SIGQUIT, &quit_, nullptr);
}

bool runChild(const ChildSpec& request, ChildEnd& end, std::string& error) {
  end = ChildEnd{};
  // Everything the child needs is ready before fork: after it, only
  // async-signal-safe calls.
  std::vector<char*> argv;
  for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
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
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (extraUmask != 0) {
      mode_t old = ::umask(0);
      ::umask(old | extraUmask);
    }
    int failure = 0;
    if (directory[0] != '\0' && ::chdir(directory) != 0) {
      failure = errno;
    } else {
      ::execv(program, argv.data());
      failure = errno;
    }
    ssize_t ignored = ::write(report[1], &failure, sizeof failure);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int failure = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::strerror(errno);
      return false;
    }
  }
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
