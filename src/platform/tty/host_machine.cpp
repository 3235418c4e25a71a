/*
 * Assembles the terminal and the host's disk, clock, programs and printer into one Machine for the
 * rest of the program. The terminal fills several of its roles.
 */
#include "platform/host_machine.h"

#include "platform/posix/child_signals.h"
#include "platform/posix/host_clock.h"
#include "platform/posix/host_disk.h"
#include "platform/posix/host_printer.h"
#include "platform/posix/host_programs.h"
#include "platform/tty/terminal.h"

namespace qv {

namespace {

// The POSIX system with the terminal as its console.
class TerminalMachine : public HostMachine {
 public:
  TerminalMachine(const std::optional<std::string>& sessionDirectory, AuditLog& audit) : audit_(audit) {
    if (sessionDirectory) {
      session_.emplace(*sessionDirectory);
      hangUpWithParent();
    }
  }

  Machine machine() override {
    // Without a session directory, the session disk is disk_ itself. The cast gives both branches
    // the type Disk&.
    Disk& session = session_ ? static_cast<Disk&>(*session_) : disk_;
    return Machine{terminal_.screen(), terminal_.screen(), terminal_, terminal_, clock_, disk_, session, dos_,
                   programs_,          printer_,           terminal_, audit_};
  }

  void shutdown() override { terminal_.shutdown(); }

 private:
  // Members are initialised in declaration order: clock_ and programs_ are handed terminal_, so
  // they must stay below it.
  Terminal terminal_;
  HostDisk disk_;
  std::optional<HostDisk> session_;
  HostClock clock_{&terminal_};
  HostDos dos_;
  // Held by reference, so the caller's log must outlive this machine.
  AuditLog& audit_;
  HostPrograms programs_{terminal_, audit_};
  HostPrinter printer_;
};

}  // namespace

std::unique_ptr<HostMachine> makeHostMachine(const std::optional<std::string>& sessionDirectory, AuditLog& audit) {
  return std::make_unique<TerminalMachine>(sessionDirectory, audit);
}

}  // namespace qv
