/*
 * Converts between a text menu description and the menu data files of a directory, one direction
 * per run. After main has taken off the audit option, it builds a MenuRecord for the directory and
 * hands it to importDescription or exportDescription. Both ask the record whether it is ready
 * before they write anything, and record the work once it is done, so that order has to stay. The
 * exit code is 1 when a step or its recording is reported as failed, 2 for unusable arguments.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "menu/menu_description.h"
#include "platform/audit_record.h"
#include "platform/cp437.h"
#include "platform/host_machine.h"
#include "platform/text_file.h"

namespace {

constexpr const char* usage =
    "Usage: qvmenu [--audit FILE] DESCRIPTION DIRECTORY\n"
    "       qvmenu [--audit FILE] --export DIRECTORY [DESCRIPTION]\n"
    "       qvmenu --help | --version\n"
    "The first form reads a menu description and writes its menu data files\n"
    "(QV01.BOD, QV011.POD, QV011.MOD, ...) into DIRECTORY, replacing files of\n"
    "those names. --export reads the menu data files of DIRECTORY and writes\n"
    "their description to standard output, or to the file DESCRIPTION; the\n"
    "first form turns it back into the same menus. Both are put in the audit\n"
    "record when DIRECTORY is a data directory (it holds QV.USR): the record\n"
    "qvl keeps, named by --audit FILE, else $QV_AUDIT, else syslog.\n";
constexpr const char* versionPrefix = "qvmenu (QUORVANTELLIS) ";
constexpr const char* notRecorded = "the audit record cannot be written: ";

// Empty when the current directory cannot be determined; the error_code overload keeps that from
// throwing.
std::string workingDirectory() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

// The record of a data directory, as qvl keeps it; a directory without
// QV.USR (the build's demo menus, a scratch copy) is nobody's data.
class MenuRecord {
 public:
  MenuRecord(const std::optional<std::string>& audit, const std::string& directory) {
    std::unique_ptr<qv::Disk> disk = qv::makeHostDisk(directory);
    qv::FileHandle users;
    // Opening the file is only a probe. If it fails for whatever reason, log_ stays null and the
    // run goes unrecorded.
    if (disk->open("QV.USR", qv::OpenMode::read, users) != qv::dos::ok) return;
    disk->close(users);
    std::string named = "syslog";
    if (audit) {
      // An --audit name wins over the variable, and a variable that is set but empty counts as
      // unset.
      named = *audit;
    } else if (const char* variable = std::getenv(qv::auditVariable); variable != nullptr && *variable != '\0') {
      named = variable;
    }
    log_ =
        qv::makeAuditRecord(qv::AuditDestination::named(qv::AuditDestination::named(named).value(workingDirectory())),
                            qv::AuditIdentity::ofThisProcess("qvmenu", ""));
  }

  // Nothing is done that cannot be recorded: false, with the reason told.
  bool ready() {
    if (!log_) return true;
    std::optional<std::string> problem = log_->problem();
    if (problem) std::cerr << "qvmenu: " << *problem << "; nothing done\n";
    return !problem;
  }
  // False, with the reason told, when what was done could not be recorded.
  bool record(qv::AuditEvent event, std::vector<qv::AuditField> fields) {
    // Without a log there is nothing to record, which counts as success.
    if (!log_ || log_->record(event, std::move(fields))) return true;
    std::cerr << "qvmenu: " << notRecorded << log_->lastProblem() << "\n";
    return false;
  }

 private:
  // Null when the probe for QV.USR failed; ready() and record() test for that first.
  std::unique_ptr<qv::AuditRecord> log_;
};

// As the record takes a text: code page 437.
std::string absolute(const std::string& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  // The path is made absolute and its "." and ".." are folded by text alone, so /a/b/../c becomes
  // /a/c without following links. If that fails, the path goes in as given.
  return qv::utf8ToCp437(error ? path : full.lexically_normal().string());
}

int importDescription(const std::string& source, const std::string& directory, MenuRecord& record) {
  std::unique_ptr<qv::Disk> here = qv::makeHostDisk();
  std::vector<std::string> lines;
  if (qv::DosError error = qv::readTextLines(*here, source, lines)) {
    std::cerr << "qvmenu: cannot read " << source << " (DOS error " << error << ")\n";
    return 1;
  }
  qv::MenuDescriptionReader reader;
  if (!reader.read(lines)) {
    for (const qv::DescriptionError& e : reader.errors()) std::cerr << source << ": " << e.text() << "\n";
    return 1;
  }
  // Asked only after the description has parsed, and before the first file is written, so a bad
  // description or an unwritable record leaves the directory as it was.
  if (!record.ready()) return 1;
  std::unique_ptr<qv::Disk> target = qv::makeHostDisk(directory);
  std::vector<std::string> written;
  if (qv::DosError error = qv::writeMenuFiles(*target, reader.description(), written)) {
    std::cerr << "qvmenu: cannot write the menu files into " << directory << " (DOS error " << error << ")\n";
    return 1;
  }
  std::cout << "qvmenu: " << written.size() << " menu data files written to " << directory << "\n";
  const bool recorded = record.record(
      qv::AuditEvent::menusImported,
      {{"dir", absolute(directory)}, {"source", absolute(source)}, {"files", std::to_string(written.size())}});
  // The files are already in place here; 1 then means only that the record missed them.
  return recorded ? 0 : 1;
}

// A description file appears whole or not at all.
bool writeWhole(const std::string& name, const std::string& text) {
  // The part file lies beside its target, so the rename stays within one file system.
  const std::string part = name + ".part";
  std::error_code error;
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return false;
    out << text;
    // Closing flushes what is still buffered, so a late write error shows in the test below.
    out.close();
    if (!out) {
      std::filesystem::remove(part, error);  // a full disk leaves no half of it
      return false;
    }
  }
  std::filesystem::rename(part, name, error);
  if (error) std::filesystem::remove(part, error);
  return !error;
}

int exportDescription(const std::string& directory, const std::string* target, MenuRecord& record) {
  std::error_code error;
  // A path that is missing or cannot be examined also gives false here, without an exception.
  if (!std::filesystem::is_directory(directory, error)) {
    std::cerr << "qvmenu: " << directory << " is not a directory\n";
    return 1;
  }
  if (!record.ready()) return 1;
  std::unique_ptr<qv::Disk> disk = qv::makeHostDisk(directory);
  qv::MenuDescription description;
  std::string failed;
  if (qv::DosError e = qv::readMenuFiles(*disk, description, failed)) {
    // readMenuFiles leaves the name of the file it stopped at in failed.
    std::cerr << "qvmenu: cannot read " << failed << " in " << directory
              << (e == qv::dos::readPastEnd ? " (shorter than its records)" : " (DOS error " + std::to_string(e) + ")")
              << "\n";
    return 1;
  }
  std::string text;
  for (const std::string& line : qv::describeMenus(description)) text += line + "\n";
  if (target == nullptr) {
    // Flushed before the test, since a full disk or closed pipe may show only when the buffer is
    // written out.
    std::cout << text << std::flush;
    if (!std::cout) {
      std::cerr << "qvmenu: cannot write the description to standard output\n";
      return 1;
    }
  } else if (!writeWhole(*target, text)) {
    std::cerr << "qvmenu: cannot write " << *target << "\n";
    return 1;
  }
  // The record shows "-" for standard output.
  const std::string to = target == nullptr ? std::string("-") : absolute(*target);
  return record.record(qv::AuditEvent::menusExported, {{"dir", absolute(directory)}, {"to", to}}) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << versionPrefix << QV_VERSION << "\n";
    return 0;
  }
  // --audit FILE (or --audit=FILE) first, as qvl takes it.
  std::optional<std::string> audit;
  if (!args.empty() && args[0].rfind("--audit=", 0) == 0) {
    // The prefix is eight characters long, so --audit=rec.log leaves rec.log.
    audit = args[0].substr(8);
    args.erase(args.begin());
  } else if (args.size() >= 2 && args[0] == "--audit") {
    audit = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  // Catches both --audit= and an empty second argument.
  if (audit && audit->empty()) {
    std::cerr << usage;
    return 2;
  }
  if (!args.empty() && args[0] == "--export" && (args.size() == 2 || args.size() == 3)) {
    MenuRecord record(audit, args[1]);
    // With two arguments the target is null, which sends the description to standard output.
    return exportDescription(args[1], args.size() == 3 ? &args[2] : nullptr, record);
  }
  // Unknown options and an --export with the wrong number of arguments end here too. A description
  // whose name starts with two dashes has to be given with a path, as ./--name.
  if (args.size() != 2 || args[0].rfind("--", 0) == 0) {
    std::cerr << usage;
    return 2;
  }
  MenuRecord record(audit, args[1]);
  return importDescription(args[0], args[1], record);
}
