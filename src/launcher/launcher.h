#pragma once
#include <ostream>
#include <string>

#include "launcher/child_process.h"
#include "launcher/launch_options.h"
#include "launcher/launcher_environment.h"

namespace qv {

struct LauncherSetup {
  std::string dataDirectory;  // absolute
  std::string qvProgram;
  std::string shell = "/bin/sh";
  std::string temporaryDirectory = "/tmp";
};

// Finds the data directory and qv (QV_BIN, else next to qvl). Returns false
// with a one-line error when either is missing.
bool prepareLauncher(const LaunchOptions& options, const LauncherEnvironment& env, LauncherSetup& setup,
                     std::string& error);

// The cycle: start qv with one LaunchCode in the data directory, wait, run the
// QVEXEC.BAT it left, and start qv again when the batch hands control back
// with a QVL line. One process at a time; nothing nests.
class Launcher {
 public:
  Launcher(LauncherSetup setup, std::ostream& errors);

  // Returns the launcher's exit status.
  int run(const std::string& launchCode);

 private:
  bool runScript(const std::string& script, ChildEnd& end);

  LauncherSetup setup_;
  std::ostream& errors_;
};

}  // namespace qv
