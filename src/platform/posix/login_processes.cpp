#include "platform/login_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace qv {

namespace {

// How often the processes left are looked for while they are given time to end.
constexpr int lookAgainMilliseconds = 20;

struct ProcessEntry {
  pid_t parent = 0;
  bool zombie = false;
};

// /proc/PID/stat is "pid (name) state ppid ..."; the name may hold anything,
// a ")" included, so the fields are read after the last one.
bool readEntry(const std::string& pid, ProcessEntry& entry) {
  int fd = ::open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[1024];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer - 1)) < 0 && errno == EINTR) {}
  ::close(fd);
  if (n <= 0) return false;
  const std::string stat(buffer, static_cast<std::size_t>(n));
  const std::string::size_type close = stat.rfind(')');
  if (close == std::string::npos || close + 4 >= stat.size()) return false;
  const char state = stat[close + 2];
  entry.zombie = state == 'Z' || state == 'X';
  entry.parent = static_cast<pid_t>(std::strtol(stat.c_str() + close + 4, nullptr, 10));
  return true;
}

std::unordered_map<pid_t, ProcessEntry> allProcesses() {
  std::unordered_map<pid_t, ProcessEntry> processes;
  DIR* dir = ::opendir("/proc");
  if (dir == nullptr) return processes;
  while (dirent* item = ::readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(item->d_name, &end, 10);
    if (pid <= 0 || end == item->d_name || *end != '\0') continue;
    ProcessEntry entry;
    if (readEntry(item->d_name, entry)) processes[static_cast<pid_t>(pid)] = entry;
  }
  ::closedir(dir);
  return processes;
}

void reapChildren() {
  int status = 0;
  while (::waitpid(-1, &status, WNOHANG) > 0) {}
}

// Sends `signal` to each process of the login; false when none was left.
bool signalAll(int signal) {
  const std::vector<int> left = LoginProcesses::running();
  for (int pid : left) ::kill(pid, signal);
  return !left.empty();
}

// Waits up to `grace` for the login's processes to go, sending `signal` (0:
// none) to those found each time; false when some are left.
bool waitUntilGone(std::chrono::milliseconds grace, int signal) {
  const auto until = std::chrono::steady_clock::now() + grace;
  for (;;) {
    reapChildren();
    const std::vector<int> left = LoginProcesses::running();
    if (left.empty()) return true;
    if (signal != 0) {
      for (int pid : left) ::kill(pid, signal);
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    ::poll(nullptr, 0, lookAgainMilliseconds);
  }
}

}  // namespace

LoginProcesses::LoginProcesses() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

LoginProcesses::~LoginProcesses() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

std::vector<int> LoginProcesses::running() {
  const pid_t self = ::getpid();
  const std::unordered_map<pid_t, ProcessEntry> processes = allProcesses();
  std::vector<int> found;
  for (const auto& [pid, entry] : processes) {
    if (entry.zombie || pid == self) continue;
    // Up the line of parents until ours, or until it leaves our tree.
    pid_t parent = entry.parent;
    for (std::size_t steps = 0; parent > 1 && parent != self && steps < processes.size(); ++steps) {
      auto it = processes.find(parent);
      if (it == processes.end()) break;
      parent = it->second.parent;
    }
    if (parent == self) found.push_back(pid);
  }
  return found;
}

void LoginProcesses::endAll(std::chrono::milliseconds grace) {
  reapChildren();
  if (!signalAll(SIGHUP)) return;
  // A stopped process acts on its hang-up only once it runs again.
  signalAll(SIGCONT);
  if (waitUntilGone(grace, 0)) return;
  // One that forks while it is killed is caught at the next look.
  waitUntilGone(grace, SIGKILL);
}

}  // namespace qv
