// qvl: the launcher. Arguments are sorted out here; the work is in launcher/.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "launcher/data_directory_init.h"
#include "launcher/error_output.h"
#include "launcher/launch_options.h"
#include "launcher/launcher.h"
#include "launcher/launcher_environment.h"
#include "launcher/password_change.h"
#include "main/menu_shell.h"
#include "platform/accounts.h"
#include "platform/audit_record.h"
#include "platform/child_process.h"
#include "platform/host_files.h"
#include "platform/terminal_state.h"

int main(int argc, char** argv) {
  // No stream is made on the way to the menus (ErrorOutput says why); the
  // administrator's commands get theirs.
  qv::ErrorOutput errors;
  qv::ErrorOutput out(1);
  std::vector<std::string> args(argv + 1, argv + argc);
  qv::ParsedOptions parsed = qv::parseLaunchOptions(args);
  const qv::LaunchOptions& options = parsed.options;
  // The first pass of the menus is forked now, while we are small, and gets
  // ready while the checks below run.
  qv::ChildInWaiting firstPass(parsed.ok && options.action == qv::LauncherAction::run ? qv::runMenuShell : nullptr);
  qv::LauncherEnvironment env = qv::LauncherEnvironment::ofThisProcess(argc > 0 ? argv[0] : "");
  // Named as the programs started elsewhere will find it.
  const std::string audit =
      qv::AuditDestination::named(qv::chooseAuditDestination(options, env)).value(qv::workingDirectory());
  std::unique_ptr<qv::AuditRecord> log =
      qv::makeAuditRecord(qv::AuditDestination::named(audit), qv::AuditIdentity::ofThisProcess("qvl", ""));
  qv::AuditRecord& record = *log;

  // Every refusal says what was refused, and what an SSH client asked for instead.
  auto refused = [&](qv::AuditField what) {
    std::vector<qv::AuditField> fields{std::move(what)};
    for (qv::AuditField& field : qv::sshCommandFields(env)) fields.push_back(std::move(field));
    record.record(qv::AuditEvent::refused, std::move(fields));
  };

  if (!parsed.ok) {
    // A command handed to a login shell, or an option we do not know: refused, and recorded.
    if (!parsed.refusedOption.empty()) refused({"option", parsed.refusedOption});
    errors << "qvl: " << parsed.error << "\n";
    return 2;
  }

  switch (options.action) {
    case qv::LauncherAction::help: out << qv::usageText(); return 0;
    case qv::LauncherAction::version: out << qv::versionText(); return 0;
    case qv::LauncherAction::init: {
      int terminal = options.passwordSource == qv::PasswordSource::terminal ? qv::openControllingTerminal() : -1;
      qv::DescriptorBuffer outBuffer(1), errorBuffer(2);
      std::ostream outStream(&outBuffer), errorStream(&errorBuffer);
      qv::DataDirectoryInit init(env, outStream, errorStream);
      int status = init.run(options, terminal);
      if (terminal >= 0) qv::closeDescriptor(terminal);
      return status;
    }
    case qv::LauncherAction::passwd:
    case qv::LauncherAction::run: break;
  }
  // Nothing happens that is not recorded.
  if (std::optional<std::string> problem = record.problem()) {
    errors << "qvl: " << *problem << "\n";
    return 1;
  }
  if (options.action == qv::LauncherAction::passwd) {
    int terminal = options.passwordSource == qv::PasswordSource::terminal ? qv::openControllingTerminal() : -1;
    qv::DescriptorBuffer outBuffer(1), errorBuffer(2);
    std::ostream outStream(&outBuffer), errorStream(&errorBuffer);
    qv::PasswordChange change(outStream, errorStream, record);
    int status = change.run(options, terminal);
    if (terminal >= 0) qv::closeDescriptor(terminal);
    return status;
  }

  qv::LauncherSetup setup;
  setup.menuShell = qv::runMenuShell;
  setup.title = qv::ArgumentArea::of(argc, argv);
  std::string error;
  if (!qv::prepareLauncher(options, env, setup, error)) {
    refused({"reason", error});
    errors << "qvl: " << error << "\n";
    return 1;
  }
  // The menus draw on the controlling terminal; without one, only a chain of
  // mode X options can run (from cron or a script), and qv says so when it
  // would have to show something.
  int terminal = qv::openControllingTerminal();
  if (terminal < 0 && qv::showsMenusAtOnce(options.launchCode)) {
    const int why = errno;  // before the record's own calls
    // ssh -T, or a program that took the terminal away: as much a refusal as -c.
    refused({"reason", "no terminal"});
    errors << "qvl: a terminal is needed to show the menus (/dev/tty: " << std::strerror(why) << ")\n";
    return 1;
  }
  const char* type = std::getenv("TERM");
  qv::TerminalState state(terminal, type != nullptr ? type : "");
  qv::Launcher launcher(std::move(setup), errors, record, &state);
  int status = launcher.run(options.launchCode, std::move(firstPass));
  if (terminal >= 0) qv::closeDescriptor(terminal);
  // Ended by a hang-up or SIGTERM: our session is gone, and we end as the signal would have ended us.
  if (launcher.endedBy() != 0) qv::EndRequestWatch::endBy(launcher.endedBy());
  return status;
}
