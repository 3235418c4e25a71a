#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/host_machine.h"
#include "shell/system.h"

int main(int argc, char** argv) {
  qv::HostMachine host;
  qv::Machine machine = host.machine();
  qv::RunOutcome outcome = qv::runSystem(machine, std::vector<std::string>(argv + 1, argv + argc));
  host.terminal().shutdown();
  if (!outcome.report.empty()) std::printf("%s\n", outcome.report.c_str());
  return outcome.exitCode;
}
