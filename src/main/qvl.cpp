// qvl: the launcher. Arguments are sorted out here; the work is in launcher/.
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "launcher/data_directory_init.h"
#include "launcher/launch_options.h"
#include "launcher/launcher.h"
#include "launcher/launcher_environment.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  qv::ParsedOptions parsed = qv::parseLaunchOptions(args);
  if (!parsed.ok) {
    std::cerr << "qvl: " << parsed.error << "\n";
    return 2;
  }
  const qv::LaunchOptions& options = parsed.options;
  qv::LauncherEnvironment env = qv::LauncherEnvironment::ofThisProcess();

  switch (options.action) {
    case qv::LauncherAction::help:
      std::cout << qv::usageText();
      return 0;
    case qv::LauncherAction::version:
      std::cout << qv::versionText();
      return 0;
    case qv::LauncherAction::init: {
      int terminal = options.passwordSource == qv::PasswordSource::terminal
                         ? ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)
                         : -1;
      qv::DataDirectoryInit init(env, std::cout, std::cerr);
      int status = init.run(options, terminal);
      if (terminal >= 0) ::close(terminal);
      return status;
    }
    case qv::LauncherAction::run:
      break;
  }
  qv::LauncherSetup setup;
  std::string error;
  if (!qv::prepareLauncher(options, env, setup, error)) {
    std::cerr << "qvl: " << error << "\n";
    return 1;
  }
  std::cout.flush();
  qv::Launcher launcher(setup, std::cerr);
  return launcher.run(options.launchCode);
}
