#pragma once
#include <optional>
#include <string>
#include <vector>

#include "launcher/launcher_environment.h"

namespace qv {

// The LaunchCode of a first start: the anonymous user at level 1, page 1, box 1, option 1.
inline constexpr const char* firstStartCode = "~011101";

enum class LauncherAction { run, help, version, init };
enum class PasswordSource { terminal, file, generated };

// What the command line of qvl asks for.
struct LaunchOptions {
  LauncherAction action = LauncherAction::run;
  std::string launchCode = firstStartCode;
  std::optional<std::string> dataDirectory;
  std::string initDirectory;
  bool demo = false;  // --init with the demonstration menus
  PasswordSource passwordSource = PasswordSource::terminal;
  std::string passwordFile;
};

struct ParsedOptions {
  bool ok = false;
  LaunchOptions options;
  std::string error;  // one line, without the "qvl: " in front
};

// `args` are the arguments after the program name. Anything not understood is
// refused, -c included, so that qvl can stand as a login shell and never runs
// a command handed to it.
ParsedOptions parseLaunchOptions(const std::vector<std::string>& args);

// -d/--data, else QV_HOME, else the current directory.
std::string chooseDataDirectory(const LaunchOptions& options, const LauncherEnvironment& env);

std::string usageText();
std::string versionText();

}  // namespace qv
