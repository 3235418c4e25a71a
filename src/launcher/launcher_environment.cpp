/*
 * Collects the variable reader, the program's own directory and the parent's name into one value,
 * and swaps in a filtering reader when the process counts as a login shell.
 */
#include "launcher/launcher_environment.h"

#include <cstdlib>

#include "platform/accounts.h"

namespace qv {

LauncherEnvironment LauncherEnvironment::ofThisProcess(std::string_view programName) {
  LauncherEnvironment env;
  env.variable = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
  };
  env.executableDirectory = qv::executableDirectory();
  env.parentProgram = parentProgramName();
  return isLoginShell(programName, env) ? env.asLoginShell() : env;
}

LauncherEnvironment LauncherEnvironment::asLoginShell() const {
  LauncherEnvironment env = *this;
  // The old reader is copied into the new one, so the result does not depend on the object it came
  // from. A missing reader answers nothing, where calling it would throw.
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
