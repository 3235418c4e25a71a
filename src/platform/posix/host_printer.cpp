#include "platform/posix/host_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/child_signals.h"

namespace qv {

namespace {

constexpr const char* defaultFile = "LPT1.PRN";
constexpr const char* shell = "/bin/sh";
constexpr std::uint8_t notReady = printerstatus::ioError | printerstatus::timeOut;
// How long a cancelled command is given to end on SIGTERM before SIGKILL.
constexpr int termGraceSteps = 50;
constexpr std::uint32_t termGraceStepMilliseconds = 10;

// A write into a pipe whose reader has gone must fail with EPIPE, not end
// the whole run by SIGPIPE.
class SigpipeIgnored {
 public:
  SigpipeIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~SigpipeIgnored() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  SigpipeIgnored(const SigpipeIgnored&) = delete;
  SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

}  // namespace

HostPrinter::HostPrinter(Clock* clock) : clock_(clock ? *clock : ownClock_) {
  const char* name = std::getenv("QV_PRINTER");
  if (name && *name) fromEnvironment_ = name;
}

HostPrinter::~HostPrinter() { cancelJob(); }

std::string HostPrinter::destination() const {
  if (!fromEnvironment_.empty()) return fromEnvironment_;
  return selected_.empty() ? defaultFile : selected_;
}

std::uint8_t HostPrinter::startJob() {
  cancelJob();
  const std::string where = destination();
  if (fromEnvironment_.empty() && where.front() == '|') {
    return startCommand(where.substr(1)) ? printerstatus::ready : notReady;
  }
  // Non-blocking, so that a FIFO nobody reads is not ready instead of a hang,
  // and a slow reader is waited for with a way out. The report holds access
  // codes: a new file is the user's alone.
  fd_ = ::open(where.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
  return fd_ >= 0 ? printerstatus::ready : notReady;
}

bool HostPrinter::startCommand(const std::string& command) {
  int input[2];
  if (::pipe2(input, O_CLOEXEC) != 0) return false;
  // Tells why exec failed; it closes unwritten when exec works.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return false;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    // A group of its own, so that a pipeline is stopped whole; no terminal,
    // so that what it says does not land on the menus.
    ::setpgid(0, 0);
    defaultSignalsForChild();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(SIGPIPE, &standard, nullptr);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (::dup2(input[0], 0) < 0 || nothing < 0 || ::dup2(nothing, 1) < 0 || ::dup2(nothing, 2) < 0) ::_exit(126);
    ::execl(shell, "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    const int error = errno;
    [[maybe_unused]] ssize_t n = ::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(report[1]);
  if (child < 0) {
    ::close(input[1]);
    ::close(report[0]);
    return false;
  }
  ::setpgid(child, child);  // also here, so that a stop right away finds the group
  command_ = child;
  fd_ = input[1];
  int error = 0;
  ssize_t n;
  while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof error)) {
    cancelJob();
    return false;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

PrintResult HostPrinter::write(const std::string& bytes, const KeepWaiting& keepWaiting) {
  if (fd_ < 0) return PrintResult::failed;
  // Sessions on one data directory share its printer file: one job at a time
  // has it, or two reports would come out line by line into each other. The
  // lock goes with the file's closing.
  while (command_ < 0 && !fileLocked_) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      fileLocked_ = true;
    } else if (errno == EWOULDBLOCK) {
      if (!keepWaiting()) return PrintResult::gaveUp;
    } else if (errno != EINTR) {
      fileLocked_ = true;  // a file that takes no lock is printed on as ever
    }
  }
  SigpipeIgnored sigpipe;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!keepWaiting()) return PrintResult::gaveUp;
    } else {
      return PrintResult::failed;  // EPIPE: the command stopped reading; a full disk
    }
  }
  return PrintResult::done;
}

PrintResult HostPrinter::endJob(const KeepWaiting& keepWaiting) {
  if (fd_ < 0) return PrintResult::failed;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  fileLocked_ = false;
  if (command_ < 0) return closed ? PrintResult::done : PrintResult::failed;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(command_, &status, WNOHANG);
    if (ended == command_) {
      command_ = -1;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PrintResult::done : PrintResult::failed;
    }
    if (ended < 0 && errno != EINTR) {
      command_ = -1;
      return PrintResult::failed;
    }
    if (ended == 0 && !keepWaiting()) {
      stopCommand();
      return PrintResult::gaveUp;
    }
  }
}

void HostPrinter::cancelJob() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  fileLocked_ = false;
  if (command_ >= 0) stopCommand();
}

void HostPrinter::stopCommand() {
  // The shell is reaped only after its group has had SIGKILL: until then its
  // number cannot name another group.
  ::kill(-command_, SIGTERM);
  for (int step = 0; step < termGraceSteps; ++step) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(command_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == command_)
      break;
    clock_.pause(termGraceStepMilliseconds);
  }
  ::kill(-command_, SIGKILL);
  int status = 0;
  while (::waitpid(command_, &status, 0) < 0 && errno == EINTR) {}
  command_ = -1;
}

}  // namespace qv
