#include "launcher/launcher_environment.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace qv {

namespace {

std::string directoryOfThisExecutable() {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, static_cast<std::size_t>(n));
  std::string::size_type slash = exe.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : exe.substr(0, slash);
}

// Read without a stream: qvl makes none (ErrorOutput says why).
std::string nameOfParent() {
  const int fd = ::open(("/proc/" + std::to_string(::getppid()) + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char name[64];
  const ssize_t n = ::read(fd, name, sizeof name);
  ::close(fd);
  if (n <= 0) return {};
  std::string_view text(name, static_cast<std::size_t>(n));
  return std::string(text.substr(0, text.find('\n')));
}

}  // namespace

LauncherEnvironment LauncherEnvironment::ofThisProcess(std::string_view programName) {
  LauncherEnvironment env;
  env.variable = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
  };
  env.executableDirectory = directoryOfThisExecutable();
  env.parentProgram = nameOfParent();
  return isLoginShell(programName, env) ? env.asLoginShell() : env;
}

LauncherEnvironment LauncherEnvironment::asLoginShell() const {
  LauncherEnvironment env = *this;
  env.variable = [inner = variable](const std::string& name) -> std::optional<std::string> {
    if (name == "QV_BIN" || name == "TMPDIR" || !inner) return std::nullopt;
    return inner(name);
  };
  return env;
}

bool isLoginShell(std::string_view programName, const LauncherEnvironment& env) {
  if (!programName.empty() && programName.front() == '-') return true;
  // Newer OpenSSH runs a session as "sshd-session".
  return env.parentProgram.rfind("sshd", 0) == 0;
}

}  // namespace qv
