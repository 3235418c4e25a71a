#pragma once
#include <optional>
#include <string>
#include <vector>

#include "launcher/launcher_environment.h"

namespace qv {

// The LaunchCode of a first start: the anonymous user at level 1, page 1, box 1, option 1.
inline constexpr const char* firstStartCode = "~011101";

enum class LauncherAction { run, help, version, init, passwd };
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
  // --passwd DIR NAME: the data directory is `dataDirectory`, NAME `userName`.
  std::string userName;
  // --audit: where the record goes ("syslog" or a file); else QV_AUDIT, else syslog.
  std::optional<std::string> audit;
};

struct ParsedOptions {
  bool ok = false;
  LaunchOptions options;  // with --audit also when not ok, if it came before the fault
  std::string error;      // one line, without the "qvl: " in front
  // For the audit record, when the fault is -c or an unknown option: "-c", or
  // the option's name ("--frob" of "--frob=x", "-x" of "-xyz"), never the
  // command or a value, which may hold a password.
  std::string refusedOption;
};

// `args` are the arguments after the program name. Anything not understood is
// refused, -c included, so that qvl can stand as a login shell and never runs
// a command handed to it.
ParsedOptions parseLaunchOptions(const std::vector<std::string>& args);

// -d/--data, else QV_HOME, else the current directory.
std::string chooseDataDirectory(const LaunchOptions& options, const LauncherEnvironment& env);

// --audit, else QV_AUDIT, else "syslog".
std::string chooseAuditDestination(const LaunchOptions& options, const LauncherEnvironment& env);

std::string usageText();
std::string versionText();

}  // namespace qv
