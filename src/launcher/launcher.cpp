#include "launcher/launcher.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "launcher/batch_run.h"
#include "launcher/batch_translation.h"
#include "launcher/session_directory.h"
#include "platform/accounts.h"
#include "platform/batch_file_check.h"
#include "platform/child_process.h"
#include "platform/cp437.h"
#include "platform/data_directory_check.h"
#include "platform/host_files.h"
#include "platform/host_machine.h"
#include "platform/login_processes.h"
#include "platform/private_directory.h"
#include "platform/text_file.h"
#include "users/user_file.h"
#include "users/user_record.h"

namespace qv {

namespace {

struct Texts {
  std::string_view prefix = "qvl: ";
  std::string_view noDataDirectory = "data directory does not exist: ";
  std::string_view notADirectory = "not a directory: ";
  std::string_view noUserFile = " holds no QV.USR; make a data directory with qvl --init DIR";
  std::string_view noQv = "cannot find the menu shell qv at ";
  std::string_view setQvBin = " (set QV_BIN to the qv program)";
  std::string_view cannotStart = "cannot start ";
  std::string_view qvSignalled = "qv ended by signal ";
  std::string_view qvFailed = "qv ended with exit code ";
  std::string_view nothingRun = "; QVEXEC.BAT is not run";
  std::string_view batchSignalled = "the batch ended by signal ";
  std::string_view cannotRemove = "cannot remove ";
  std::string_view batchName = "QVEXEC.BAT";
  std::string_view notRecorded = "the audit record cannot be written";
  std::string_view nothingStarted = "; the menus are not started";
  std::string_view userFileName = "QV.USR";
};
constexpr Texts texts;

// qv writes QVEXEC.BAT with the umask it inherits; a lax umask (002) would
// give it group write permission and make us refuse every batch.
constexpr unsigned qvUmask = 022;

// How long the login's processes have to end on a hang-up before they are
// killed, and then to go: well inside the few seconds a closed connection allows.
constexpr std::chrono::milliseconds endGrace{1000};

// What qv and the batch's programs get, so that a program a menu runs offers
// no way out of the menus: the pagers and editors programs start on their own
// are harmless, and less, should an option run it, has no shell escape, no :e
// and no v.
std::vector<std::pair<std::string, std::string>> guardedEnvironment() {
  return {{"LESSSECURE", "1"}, {"PAGER", "cat"}, {"MANPAGER", "cat"}, {"EDITOR", "false"}, {"VISUAL", "false"}};
}

// A LaunchCode of mode X: qv executes an option at once, without the menus.
bool isChained(const std::string& code) { return !code.empty() && (code[0] == 'X' || code[0] == 'x'); }

// DOS names are matched without regard to case, as qv's disk does.
bool holdsFile(const std::vector<std::string>& names, std::string_view dosName) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return sameWithoutCase(name, dosName); });
}

// The name of the system's user current in the session: its slot, or the
// anonymous user, whom a new login starts as.
std::string currentUserOf(const std::string& sessionPath) {
  std::unique_ptr<Disk> disk = makeHostDisk(sessionPath);
  std::string bytes;
  UserRecord slot = UserRecord::anonymous();
  if (readWholeFile(*disk, currentUserSlotName, bytes) == dos::ok && bytes.size() >= sizeof slot) {
    std::memcpy(&slot, bytes.data(), sizeof slot);
  }
  return slot.name.str();
}

}  // namespace

bool acceptDataDirectory(const std::string& directory, std::string& resolved, std::string& error) {
  std::vector<std::string> names;
  return acceptDataDirectory(directory, resolved, error, names);
}

bool acceptDataDirectory(const std::string& directory, std::string& resolved, std::string& error,
                         std::vector<std::string>& names) {
  std::optional<std::string> real = realPath(directory);
  if (!real) {
    error = std::string(texts.noDataDirectory) + directory;
    return false;
  }
  resolved = *real;
  if (!isDirectory(resolved)) {
    error = std::string(texts.notADirectory) + directory;
    return false;
  }
  // Only what the check, the user file's look and the session's clean-up want.
  std::optional<std::vector<std::string>> listed = directoryNames(resolved, [](std::string_view name) {
    return isCheckedName(name) || name.rfind(sessionDirectoryPrefix, 0) == 0;
  });
  names = listed ? std::move(*listed) : std::vector<std::string>();
  std::optional<std::string> problem =
      listed ? checkDataDirectory(resolved, thisAccountId(), names) : checkDataDirectory(resolved, thisAccountId());
  if (problem) {
    error = *problem;
    return false;
  }
  if (!holdsFile(names, texts.userFileName)) {
    error = directory + std::string(texts.noUserFile);
    return false;
  }
  return true;
}

std::vector<AuditField> sshCommandFields(const LauncherEnvironment& env) {
  std::optional<std::string> command = env.variable ? env.variable(sshCommandVariable) : std::nullopt;
  if (!command) return {};
  return {{"ssh-command", utf8ToCp437(*command)}};
}

bool prepareLauncher(const LaunchOptions& options, const LauncherEnvironment& env, LauncherSetup& setup,
                     std::string& error) {
  std::vector<AuditField> ssh = sshCommandFields(env);
  setup.sshCommand = ssh.empty() ? std::string() : ssh.front().value;
  if (!acceptDataDirectory(chooseDataDirectory(options, env), setup.dataDirectory, error, setup.dataNames))
    return false;
  std::optional<std::string> bin = env.variable ? env.variable("QV_BIN") : std::nullopt;
  setup.qvProgram = bin ? *bin : env.executableDirectory + "/qv";
  if (bin) setup.menuShell = nullptr;
  // Our own image holds qv; the name is only what ps shows.
  if (setup.menuShell != nullptr) return true;
  if (!isRunnableFile(setup.qvProgram)) {
    error = std::string(texts.noQv) + setup.qvProgram + std::string(texts.setQvBin);
    return false;
  }
  return true;
}

bool showsMenusAtOnce(const std::string& launchCode) { return !isChained(launchCode); }

Launcher::Launcher(LauncherSetup setup, ErrorOutput errors, AuditRecord& audit, const TerminalState* terminal)
    : setup_(std::move(setup)), errors_(errors), audit_(audit), terminal_(terminal) {}

int Launcher::run(const std::string& launchCode, ChildInWaiting first) {
  // Before anything of the login starts, so that all of it stays ours to end.
  LoginProcesses login;
  EndRequestWatch watch(terminal_ != nullptr ? terminal_->fd() : -1);
  std::string error;
  std::unique_ptr<SessionDirectory> session = SessionDirectory::create(setup_.dataDirectory, error, &setup_.dataNames);
  // Not carried into the children made later.
  std::vector<std::string>().swap(setup_.dataNames);
  if (!session) {
    errors_ << texts.prefix << error << "\n";
    return 1;
  }
  audit_.setSession(sessionNameOf(session->path()));
  audit_.identifyBy([path = session->path()] { return AuditContext{currentUserOf(path), {}}; });
  int status = 1;
  std::vector<AuditField> starting{{"dir", setup_.dataDirectory}, {"code", launchCode}};
  if (!setup_.sshCommand.empty()) starting.push_back({"ssh-command", setup_.sshCommand});
  if (audit_.record(AuditEvent::start, std::move(starting))) {
    status = cycle(launchCode, session->path(), watch, first);
  } else {
    errors_ << texts.prefix << notRecorded() << texts.nothingStarted << "\n";
  }
  endedBy_ = watch.requested();
  std::vector<AuditField> ending;
  if (endedBy_ != 0) {
    // Nothing of the login outlives it, whatever it ignores or wherever it went.
    login.endAll(endGrace);
    if (terminal_ != nullptr) terminal_->restore();
    status = 128 + endedBy_;
  }
  ending.push_back({"status", std::to_string(status)});
  if (endedBy_ != 0) ending.push_back({"signal", signalName(endedBy_)});
  // Still under the session's user: the slot goes with the session.
  audit_.record(AuditEvent::end, ending);
  audit_.identifyBy({});
  return status;
}

std::string Launcher::notRecorded() const {
  return audit_.lastProblem().empty() ? std::string(texts.notRecorded) : audit_.lastProblem();
}

int Launcher::cycle(const std::string& launchCode, const std::string& sessionPath, const EndRequestWatch& watch,
                    ChildInWaiting& next) {
  InterruptShield shield;
  const std::string batchPath = sessionPath + "/" + std::string(texts.batchName);
  // qv alone is told of the session; the batch's programs, a qvl started
  // from the menus among them, are not handed one of theirs, or an outer one.
  std::vector<std::pair<std::string, std::string>> qvEnvironment = guardedEnvironment();
  std::vector<std::pair<std::string, std::string>> batchEnvironment = guardedEnvironment();
  qvEnvironment.emplace_back(sessionVariable, sessionPath);
  batchEnvironment.emplace_back(sessionVariable, "");
  // qv records its logons where we record; so does a qvl a menu starts.
  const std::string auditValue = audit_.destination().value();
  qvEnvironment.emplace_back(auditVariable, auditValue);
  batchEnvironment.emplace_back(auditVariable, auditValue);
  const BatchShell shell{setup_.shell, setup_.dataDirectory, batchEnvironment};
  std::string code = launchCode;
  for (;;) {
    shield.takeInterrupt();
    if (watch.requested()) return 0;
    ChildSpec qv{setup_.qvProgram, {setup_.qvProgram, code}, setup_.dataDirectory, qvUmask, qvEnvironment};
    qv.entry = setup_.menuShell;
    qv.title = setup_.title;
    qv.waiting = &next;
    ChildEnd end;
    std::string error;
    if (!runChild(qv, end, error)) {
      errors_ << texts.prefix << texts.cannotStart << setup_.qvProgram << ": " << error << "\n";
      return 127;
    }
    // Told to end: qv has had the signal too; nothing of this cycle goes on.
    if (watch.requested()) return 0;
    // Fail closed: a qv that did not end normally may have left half a batch.
    // A Ctrl-C that stops a chain of [X] options while qv runs between two
    // batches brings the menus back, as one during a batch does.
    std::string why;
    if (end.byInterrupt() && isChained(code) && removeFile(batchPath, why)) {
      code[0] = 'L';
      continue;
    }
    if (end.signalled) {
      if (terminal_ != nullptr) terminal_->restore();
      errors_ << texts.prefix << texts.qvSignalled << signalDescription(end.number) << texts.nothingRun << "\n";
      return end.status();
    }
    if (end.number != 0) {
      errors_ << texts.prefix << texts.qvFailed << end.number << texts.nothingRun << "\n";
      return end.status();
    }

    CheckedBatch batch = readBatchFile(batchPath, thisAccountId());
    if (batch.state == BatchFileState::absent) return 0;
    if (batch.state == BatchFileState::refused) {
      errors_ << texts.prefix << batch.problem << "\n";
      return 1;
    }
    // Held in memory from here on, so a kill in the middle of the batch leaves nothing behind.
    if (!removeFile(batchPath, why)) {
      errors_ << texts.prefix << texts.cannotRemove << batchPath << ": " << why << texts.nothingRun << "\n";
      return 1;
    }
    TranslatedBatch translated = translateBatch(batch.bytes, firstStartCode);
    // Nothing runs unrecorded.
    for (const std::string& line : translated.lines) {
      if (!audit_.record(AuditEvent::run, {{"line", line}})) {
        errors_ << texts.prefix << notRecorded() << texts.nothingRun << "\n";
        return 1;
      }
    }
    ChildEnd shellEnd;
    // The next pass's child is made while the batch runs.
    auto prepareNext = [&] {
      if (translated.relaunchCode && setup_.menuShell != nullptr) next = ChildInWaiting(setup_.menuShell);
    };
    if (!runBatch(translated, shell, shellEnd, errors_, prepareNext)) return 1;
    if (watch.requested()) return 0;
    // Ctrl-C ends the batch, not the session: the QVL line still brings the
    // user back to the menus. A hang-up or a kill ends the launcher too.
    const bool endedByInterrupt = shellEnd.byInterrupt() || shellEnd.byQuit();
    const bool interrupted = shield.takeInterrupt() || endedByInterrupt;
    if (shellEnd.signalled && !endedByInterrupt) {
      errors_ << texts.prefix << texts.batchSignalled << signalDescription(shellEnd.number) << "\n";
      return shellEnd.status();
    }
    if (!translated.relaunchCode) return shellEnd.status();
    code = *translated.relaunchCode;
    // Options that chain each other with [X] would run on through any number
    // of Ctrl-C: after one, the chain stops in the menus at its next option.
    if (interrupted && isChained(code)) code[0] = 'L';
  }
}

}  // namespace qv
