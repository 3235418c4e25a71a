#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/host/host_disk.h"
#include "platform/host/host_printer.h"
#include "platform/host/terminal.h"
#include "platform/machine.h"

namespace qv {

class HostClock : public Clock {
 public:
  explicit HostClock(Terminal& terminal) : terminal_(terminal) {}
  DosDate date() override;
  DosTime time() override;
  void pause(std::uint32_t milliseconds) override;

 private:
  Terminal& terminal_;
};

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
  HostPrograms(Terminal& terminal, AuditLog& audit) : terminal_(terminal), audit_(audit) {}
  DosError run(const std::string& path, const std::string& commandTail) override;
  void holdOutput(const std::string& prompt) override;

 private:
  Terminal& terminal_;
  AuditLog& audit_;
  std::string failure_;
};

class HostMachine {
 public:
  // `sessionDirectory`: where this login's own files go (none: the data
  // directory); `audit`: the record it keeps.
  explicit HostMachine(const std::optional<std::string>& sessionDirectory = std::nullopt,
                       AuditLog& audit = AuditLog::none());
  Machine machine();
  Terminal& terminal() { return terminal_; }

 private:
  Terminal terminal_;
  HostDisk disk_;
  std::optional<HostDisk> session_;
  HostClock clock_{terminal_};
  HostDos dos_;
  AuditLog& audit_;
  HostPrograms programs_{terminal_, audit_};
  HostPrinter printer_;
};

// Splits a command tail into arguments at blanks, as a DOS program would read it.
std::vector<std::string> splitCommandTail(const std::string& tail);

}  // namespace qv
