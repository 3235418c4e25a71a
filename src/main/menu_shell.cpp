#include "main/menu_shell.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audit_record.h"
#include "platform/host_machine.h"
#include "platform/private_directory.h"
#include "shell/system.h"

namespace qv {

int runMenuShell(int argc, char** argv) {
  // Under the launcher, this login's batch and current-user slot live in its
  // session directory; one that others could reach is not used at all.
  std::optional<std::string> session;
  if (const char* value = std::getenv(sessionVariable); value != nullptr && *value != '\0') {
    if (std::optional<std::string> problem = privateDirectoryProblem(value)) {
      std::fprintf(stderr, "qv: the session directory %s; not started\n", problem->c_str());
      return 1;
    }
    session = value;
  }
  // The launcher names the audit record. One that cannot be written keeps the
  // menus shut, as the launcher does; a run that does nothing (not one
  // argument) touches no file, this one neither.
  std::unique_ptr<AuditRecord> audit;
  if (const char* value = std::getenv(auditVariable); value != nullptr && *value != '\0' && argc == 2) {
    audit = makeAuditRecord(AuditDestination::named(value),
                            AuditIdentity::ofThisProcess("qv", session ? sessionNameOf(*session) : std::string()));
    if (std::optional<std::string> problem = audit->problem()) {
      std::fprintf(stderr, "qv: %s; not started\n", problem->c_str());
      return 1;
    }
  }
  std::unique_ptr<HostMachine> host =
      makeHostMachine(session, audit ? static_cast<AuditLog&>(*audit) : AuditLog::none());
  RunOutcome outcome;
  try {
    outcome = runSystem(host->machine(), std::vector<std::string>(argv + 1, argv + argc));
  } catch (...) {
    // Whatever went wrong, the terminal is given back before the report.
    outcome = {217, "Runtime error 217"};
  }
  host->shutdown();
  if (!outcome.report.empty()) std::printf("%s\n", outcome.report.c_str());
  return outcome.exitCode;
}

}  // namespace qv
