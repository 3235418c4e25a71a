#pragma once
#include <functional>
#include <optional>
#include <string>

namespace qv {

// What the launcher learns from the process it runs in. Tests hand in their own.
struct LauncherEnvironment {
  // An environment variable; an unset or empty one reads as nothing.
  std::function<std::optional<std::string>(const std::string& name)> variable;
  // The directory that holds the running qvl.
  std::string executableDirectory;

  // The real process: getenv and /proc/self/exe.
  static LauncherEnvironment ofThisProcess();
};

}  // namespace qv
