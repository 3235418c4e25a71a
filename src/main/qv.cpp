#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host_machine.h"
#include "platform/host/private_directory.h"
#include "shell/system.h"

int main(int argc, char** argv) {
  // Under the launcher, this login's batch and current-user slot live in its
  // session directory; one that others could reach is not used at all.
  std::optional<std::string> session;
  if (const char* value = std::getenv(qv::sessionVariable); value != nullptr && *value != '\0') {
    if (std::optional<std::string> problem = qv::privateDirectoryProblem(value)) {
      std::fprintf(stderr, "qv: the session directory %s; not started\n", problem->c_str());
      return 1;
    }
    session = value;
  }
  qv::HostMachine host(session);
  qv::RunOutcome outcome;
  try {
    outcome = qv::runSystem(host.machine(), std::vector<std::string>(argv + 1, argv + argc));
  } catch (...) {
    // Whatever went wrong, the terminal is given back before the report.
    outcome = {217, "Runtime error 217"};
  }
  host.terminal().shutdown();
  if (!outcome.report.empty()) std::printf("%s\n", outcome.report.c_str());
  return outcome.exitCode;
}
