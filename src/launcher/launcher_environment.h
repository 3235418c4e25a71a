#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// What the launcher learns from the process it runs in. Tests hand in their own.
struct LauncherEnvironment {
  // An environment variable; an unset or empty one reads as nothing.
  std::function<std::optional<std::string>(const std::string& name)> variable;
  // The directory that holds the running qvl.
  std::string executableDirectory;
  // The name of the process that started us ("sshd", "bash", ...).
  std::string parentProgram;

  // The real process: getenv and /proc/self/exe; as a login shell sees it
  // when `programName` (argv[0]) says it is one.
  static LauncherEnvironment ofThisProcess(std::string_view programName);

  // A login shell takes nothing from its environment that would make it run
  // another program (QV_BIN) or put its files elsewhere (TMPDIR): a user kept
  // in the menus could have set them. QV_HOME stays.
  LauncherEnvironment asLoginShell() const;
};

// Started as a login shell: a name beginning with "-", or started by sshd itself.
bool isLoginShell(std::string_view programName, const LauncherEnvironment& env);

}  // namespace qv
