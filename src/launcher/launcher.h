#pragma once
#include <string>
#include <vector>

#include "launcher/error_output.h"
#include "launcher/launch_options.h"
#include "launcher/launcher_environment.h"
#include "platform/audit_record.h"
#include "platform/child_process.h"
#include "platform/terminal_state.h"

namespace qv {

struct LauncherSetup {
  std::string dataDirectory;  // absolute
  std::string qvProgram;
  std::string shell = "/bin/sh";
  std::string sshCommand;  // what the SSH client asked for under ForceCommand, for the record
  // qv's run within our own image (qvl links it): each pass is a fresh child
  // of ours that runs it, so nothing is loaded or relocated again. Unused when
  // QV_BIN names another qv, which is then started as a program.
  ProgramEntry menuShell = nullptr;
  // Our argv strings, which such a child rewrites to show ps "qv CODE".
  ArgumentArea title;
  // The data directory's names as the checks listed them, for the session's
  // clean-up at the start (listed once, however many files it holds).
  std::vector<std::string> dataNames;
};

// sshd puts the command a client asked for here when ForceCommand runs
// something else instead.
inline constexpr const char* sshCommandVariable = "SSH_ORIGINAL_COMMAND";
// "ssh-command=..." when the variable is set, for the record of a start or a refusal.
std::vector<AuditField> sshCommandFields(const LauncherEnvironment& env);

// The data directory `directory` made absolute in `resolved`, when it is a
// directory that holds QV.USR and passes the checks sshd makes of a home
// (checkDataDirectory); false with a one-line error otherwise.
bool acceptDataDirectory(const std::string& directory, std::string& resolved, std::string& error);
// The same, with the names the directory held when it was looked at in `names`.
bool acceptDataDirectory(const std::string& directory, std::string& resolved, std::string& error,
                         std::vector<std::string>& names);

// Finds the data directory and qv (QV_BIN, else `setup.menuShell` when it is
// set, else next to qvl), and checks the data directory as sshd checks a home. Returns false with a one-line error
// when something is missing or others could change what runs.
bool prepareLauncher(const LaunchOptions& options, const LauncherEnvironment& env, LauncherSetup& setup,
                     std::string& error);

// Whether qv started with `launchCode` shows the menus at once, so that it
// cannot start without a terminal. In mode X it runs the option without
// them and needs one only when it must show something.
bool showsMenusAtOnce(const std::string& launchCode);

// The cycle: start qv with one LaunchCode in the data directory, wait, run the
// QVEXEC.BAT it left, and start qv again when the batch hands control back
// with a QVL line. One process at a time; nothing nests.
//
// A run is one login: its batch file and its current-user slot live in a
// session directory of its own (QV_SESSION for qv), made at the start and
// removed at the end, so sessions on one data directory never meet.
//
// The run's start and end and every batch line it hands to the shell go to
// the audit record, each line under the system's user of the session at that
// moment; qv is told the same record (QV_AUDIT) for its logons. A batch whose
// lines cannot be recorded is not run.
class Launcher {
 public:
  // `terminal` is put back when qv dies without doing it (none in tests).
  Launcher(LauncherSetup setup, ErrorOutput errors, AuditRecord& audit, const TerminalState* terminal = nullptr);

  // Returns the launcher's exit status. A hang-up (SIGHUP, or the terminal
  // closing) or SIGTERM ends the run and every process of the login with it
  // (LoginProcesses); endedBy() then tells which.
  // `first`, made ahead for setup.menuShell, takes the first pass.
  int run(const std::string& launchCode, ChildInWaiting first = {});
  int endedBy() const { return endedBy_; }

 private:
  int cycle(const std::string& launchCode, const std::string& sessionPath, const EndRequestWatch& watch,
            ChildInWaiting& next);
  // Why a line of the record could not be written, as far as the record knows.
  std::string notRecorded() const;

  LauncherSetup setup_;
  ErrorOutput errors_;
  AuditRecord& audit_;
  const TerminalState* terminal_;
  int endedBy_ = 0;
};

}  // namespace qv
