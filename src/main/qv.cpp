#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/host/host_machine.h"
#include "shell/system.h"

int main(int argc, char** argv) {
  qv::HostMachine host;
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
