#pragma once
#include <string>
#include <vector>

#include "platform/audit_log.h"
#include "platform/dos.h"
#include "platform/posix/host_console.h"
#include "platform/programs.h"

namespace qv {

class HostDos : public Dos {
 public:
  DosVersionNumber version() override { return {5, 0}; }
  // The terminal is in raw mode, so Ctrl-C and Ctrl-Break arrive as keys, not signals.
  void disableBreak() override {}
  void restoreBreak() override {}
};

// Runs host programs directly (no shell in between). A command tail that starts
// with "/C " is what a DOS command processor takes; the host shell gets "-c".
// Why a program could not start (its path and the host's reason) is shown
// above the prompt of holdOutput. Each program is put in the audit record
// first; one that cannot be recorded is not run.
class HostPrograms : public Programs {
 public:
  HostPrograms(HostConsole& console, AuditLog& audit) : console_(console), audit_(audit) {}
  DosError run(const std::string& path, const std::string& commandTail) override;
  void holdOutput(const std::string& prompt) override;

 private:
  HostConsole& console_;
  AuditLog& audit_;
  std::string failure_;
};

// Splits a command tail into arguments at blanks, as a DOS program would read it.
std::vector<std::string> splitCommandTail(const std::string& tail);

}  // namespace qv
