#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host_audit_log.h"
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
  // The launcher names the audit record. One that cannot be written keeps the
  // menus shut, as the launcher does; a run that does nothing (not one
  // argument) touches no file, this one neither.
  std::optional<qv::HostAuditLog> audit;
  if (const char* value = std::getenv(qv::auditVariable); value != nullptr && *value != '\0' && argc == 2) {
    audit.emplace(qv::AuditDestination::named(value),
                  qv::AuditIdentity::ofThisProcess("qv", session ? qv::sessionNameOf(*session) : std::string()));
    if (std::optional<std::string> problem = audit->problem()) {
      std::fprintf(stderr, "qv: %s; not started\n", problem->c_str());
      return 1;
    }
  }
  qv::HostMachine host(session, audit ? static_cast<qv::AuditLog&>(*audit) : qv::AuditLog::none());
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
