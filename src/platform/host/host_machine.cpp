/*
 * Provides the clock, program, printer and disk services of a POSIX host and gathers them, with
 * the terminal, into one Machine. The terminal is shared: pauses go through it, and run() suspends
 * it before the fork, leaving its return to a later draw or read. The printer keeps no descriptor
 * between calls; status() and write() each open the path chosen at construction.
 */
#include "platform/host/host_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/host/signal_pipe.h"

namespace qv {

DosDate HostClock::date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  DosDate date;
  date.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  date.month = static_cast<std::uint8_t>(local.tm_mon + 1);
  date.day = static_cast<std::uint8_t>(local.tm_mday);
  date.weekday = static_cast<std::uint8_t>(local.tm_wday);
  return date;
}

DosTime HostClock::time() {
  timeval now{};
  ::gettimeofday(&now, nullptr);
  std::time_t seconds = now.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  DosTime time;
  time.hour = static_cast<std::uint8_t>(local.tm_hour);
  time.minute = static_cast<std::uint8_t>(local.tm_min);
  time.second = static_cast<std::uint8_t>(local.tm_sec);
  // tv_usec runs from 0 to 999999, so this stays within 0 to 99: 987654 gives 98.
  time.hundredths = static_cast<std::uint8_t>(now.tv_usec / 10000);
  return time;
}

void HostClock::pause(std::uint32_t milliseconds) { terminal_.pause(milliseconds); }

std::vector<std::string> splitCommandTail(const std::string& tail) {
  std::vector<std::string> words;
  std::string word;
  for (char c : tail) {
    if (c == ' ' || c == '\t') {
      // A run of blanks makes no empty words: "a", two blanks and "b" give two words. Quotes have
      // no special meaning.
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

DosError HostPrograms::run(const std::string& path, const std::string& commandTail) {
  if (path.empty()) return dos::fileNotFound;
  std::vector<std::string> args{path};
  // /C must stand alone or be followed by a blank: "/C dir" gives -c and dir, "/C" gives -c and an
  // empty string, but "/Cdir" is split as ordinary words.
  if (commandTail.size() >= 2 && commandTail[0] == '/' && (commandTail[1] == 'C' || commandTail[1] == 'c') &&
      (commandTail.size() == 2 || commandTail[2] == ' ')) {
    args.push_back("-c");
    args.push_back(commandTail.size() > 3 ? commandTail.substr(3) : std::string());
  } else {
    for (std::string& word : splitCommandTail(commandTail)) args.push_back(word);
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOTDIR ? dos::pathNotFound : dos::fileNotFound;
  if (S_ISDIR(st.st_mode) || ::access(path.c_str(), X_OK) != 0) return dos::accessDenied;

  // Must come before the fork: the child inherits the terminal and needs it out of curses' modes.
  terminal_.suspend();
  pid_t child = ::fork();
  if (child == 0) {
    defaultSignalsForChild();
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  DosError result = dos::ok;
  if (child < 0) {
    result = dos::insufficientMemory;
  } else {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The child exits with 127 when execv fails, so a program that itself returns 127 also counts
    // as not found. Other exit codes still give ok.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) result = dos::fileNotFound;
  }
  terminal_.resumeLater();
  return result;
}

HostPrinter::HostPrinter() {
  const char* name = std::getenv("QV_PRINTER");
  path_ = (name && *name) ? name : "LPT1.PRN";
}

std::uint8_t HostPrinter::status() {
  // O_NONBLOCK makes the open fail, not hang, on a named pipe without a reader. With O_CREAT,
  // asking for the status creates a missing file.
  int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return printerstatus::ioError | printerstatus::timeOut;
  ::close(fd);
  return printerstatus::notBusy | printerstatus::selected;
}

bool HostPrinter::write(const std::string& bytes) {
  int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // On false, the first `done` bytes may already be in the file.
  return done == bytes.size();
}

HostMachine::HostMachine(const std::optional<std::string>& sessionDirectory) {
  if (sessionDirectory) session_.emplace(*sessionDirectory);
}

Machine HostMachine::machine() {
  // Without a session directory both disk slots get the same HostDisk.
  Disk& session = session_ ? static_cast<Disk&>(*session_) : disk_;
  return Machine{terminal_, terminal_, terminal_, terminal_, clock_, disk_, session, dos_, programs_, printer_, terminal_};
}

}  // namespace qv
