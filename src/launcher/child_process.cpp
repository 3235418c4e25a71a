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

InterruptShield::InterruptShield() {
  // No SA_RESTART: a Ctrl-C also ends a wait of ours that could last, such as
  // opening a FIFO that an ECHO line writes to.
  struct sigaction note {};
  note.sa_handler = noteInterrupt;
  sigemptyset(&note.sa_mask);
  ::sigaction(SIGINT, &note, &interrupt_);
  ::sigaction(SIGQUIT, &note, &quit_);
  interruptSeen.store(false);
}

bool InterruptShield::takeInterrupt() { return interruptSeen.exchange(false); }

InterruptShield::~InterruptShield() {
  ::sigaction(SIGINT, &interrupt_, nullptr);
  ::sigaction(SIGQUIT, &quit_, nullptr);
}

bool runChild(const ChildSpec& request, ChildEnd& end, std::string& error, const std::function<void()>& onStopped) {
  end = ChildEnd{};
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

  // posix_spawn shares our memory until the exec instead of copying it, and
  // reports a failed chdir, descriptor or exec as its result.
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  // A descriptor passed onto itself loses its close-on-exec flag.
  if (channel >= 0) ::posix_spawn_file_actions_adddup2(&actions, channel, channelFd);
  if (directory[0] != '\0') ::posix_spawn_file_actions_addchdir_np(&actions, directory);
  sigset_t standard;
  sigemptyset(&standard);
  sigaddset(&standard, SIGINT);
  sigaddset(&standard, SIGQUIT);
  sigaddset(&standard, SIGPIPE);
  ::posix_spawnattr_setsigdefault(&attributes, &standard);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // The child starts with our umask; the launcher has no other thread to mind.
  const mode_t ownUmask = ::umask(0);
  ::umask(ownUmask | extraUmask);
  pid_t pid = -1;
  const int failure = ::posix_spawn(&pid, program, &actions, &attributes, argv.data(), envp.data());
  ::umask(ownUmask);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) {
    error = std::strerror(failure);
    return false;
  }

  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, onStopped ? WUNTRACED : 0) < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return false;
    }
    if (!WIFSTOPPED(status)) break;
    onStopped();
    ::kill(pid, SIGCONT);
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
