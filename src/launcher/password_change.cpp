/*
 * Sets one user's password in QV.USR from the command line. The file is read twice: first without
 * the lock, to turn away an unknown name before a password is asked for, then again under the
 * lock, where the name is looked up anew, the password is compared with the other users' and the
 * records are written back. Output and the audit record follow once the lock's block has ended.
 * Every failure goes through one helper that prints a line and gives status 1.
 */
#include "launcher/password_change.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "launcher/admin_password.h"
#include "launcher/launcher.h"
#include "platform/cp437.h"
#include "platform/host_machine.h"
#include "platform/text_file.h"
#include "screen/messages.h"
#include "text/text_helpers.h"
#include "users/user_file.h"
#include "users/user_record.h"

namespace qv {

namespace {

struct Texts {
  std::string_view prefix = "qvl: ";
  std::string_view cannotRead = "cannot read ";
  std::string_view notWhole = " is not a whole number of user records; it is left as it is";
  std::string_view noUser = "no user named ";
  std::string_view in = " in ";
  std::string_view anonymous =
      "NoUser is the anonymous user, current while nobody is logged on: it is no user of QV.USR and has no password";
  std::string_view taken =
      "another user has this password; at logon the password alone names the user, so choose another";
  std::string_view cannotLock = "cannot take the lock of the shared files in ";
  std::string_view notChanged = "QV.USR is not changed: ";
  std::string_view set = "The password of ";
  std::string_view setEnd = " is set.\n";
  std::string_view generated = "Password of ";
  std::string_view generatedEnd = " (shown only this once): ";
  std::string_view sameName = "Note: more users are named ";
  std::string_view sameNameEnd = "; only the first of them (user ";
  std::string_view sameNameTail = ") was changed.\n";
  std::string_view notRecorded = "the password is set, but the audit record cannot be written";
};
constexpr Texts texts;

constexpr std::string_view anonymousName = "NOUSER";

// QV.USR as records; record 0 is the current-user slot.
bool readUsers(Disk& disk, const std::string& directory, std::vector<UserRecord>& records, std::string& problem) {
  std::string bytes;
  const std::string path = directory + "/" + userFileName;
  if (DosError error = readWholeFile(disk, userFileName, bytes)) {
    problem = std::string(texts.cannotRead) + path + " (DOS error " + std::to_string(error) + ")";
    return false;
  }
  // A torn file is not ours to make whole: its last bytes would be lost.
  if (bytes.size() % sizeof(UserRecord) != 0) {
    problem = path + std::string(texts.notWhole);
    return false;
  }
  // The remainder check above makes this count exact, so the copy below fills the records to the
  // last byte.
  records.resize(bytes.size() / sizeof(UserRecord));
  std::memcpy(records.data(), bytes.data(), bytes.size());
  return true;
}

// The users named `name` (upper case), by record number.
std::vector<std::size_t> usersNamed(const std::vector<UserRecord>& records, const std::string& name) {
  std::vector<std::size_t> found;
  // Starting at 1 leaves the slot out. The numbers come out ascending, so front() is the lowest
  // record with that name.
  for (std::size_t i = 1; i < records.size(); ++i) {
    if (records[i].deleted == 0 && upperCase(records[i].name.view()) == name) found.push_back(i);
  }
  return found;
}

}  // namespace

PasswordChange::PasswordChange(std::ostream& out, std::ostream& errors, AuditLog& audit)
    : out_(out), errors_(errors), audit_(audit) {}

int PasswordChange::fail(const std::string& message) {
  errors_ << texts.prefix << message << "\n";
  return 1;
}

int PasswordChange::run(const LaunchOptions& options, int terminal) {
  std::string directory;
  std::string problem;
  if (!acceptDataDirectory(options.dataDirectory.value_or("."), directory, problem)) return fail(problem);
  // The name is compared and recorded in CP437, as the records hold it; the UTF-8 form is only for
  // messages and the prompt.
  const std::string name = upperCase(utf8ToCp437(options.userName));
  const std::string shownName = cp437ToUtf8(name);
  // Used before the prompt and again under the lock, since the user may be gone by then.
  auto unknown = [&] {
    return fail(name == anonymousName
                    ? std::string(texts.anonymous)
                    : std::string(texts.noUser) + shownName + std::string(texts.in) + directory + "/" + userFileName);
  };

  // Whom we are to change is made sure of before anything is asked.
  std::unique_ptr<Disk> disk = makeHostDisk(directory);
  std::vector<UserRecord> records;
  if (!readUsers(*disk, directory, records, problem)) return fail(problem);
  if (usersNamed(records, name).empty()) return unknown();
  std::string password;
  if (!obtainPassword(options, terminal, shownName, password, problem)) return fail(problem);

  // Under the lock, never while a key is awaited: the file as it is now,
  // which another session may have changed while the password was typed.
  std::vector<std::size_t> named;
  {
    SharedFilesLock lock(*disk);
    if (lock.error()) return fail(std::string(texts.cannotLock) + directory);
    if (!readUsers(*disk, directory, records, problem)) return fail(problem);
    named = usersNamed(records, name);
    if (named.empty()) return unknown();
    for (std::size_t i = 1; i < records.size(); ++i) {
      // The record being changed is skipped, so its present password may be set again, but a
      // namesake's counts as taken: with records 3 and 7 found, a match in 7 refuses and one in 3
      // does not.
      if (i != named.front() && records[i].deleted == 0 && records[i].passWord == password) {
        return fail(std::string(texts.taken));
      }
    }
    // Nothing of the old password stays behind its new length.
    records[named.front()].passWord = decltype(UserRecord::passWord){};
    records[named.front()].passWord = password;
    // All records are written back, not just the changed one, so a list read before the lock would
    // undo what others saved meanwhile.
    if (int failure = replaceUserFileWith(*disk, records)) {
      return fail(std::string(texts.notChanged) + Messages::messageText(failure));
    }
  }

  // Shown only after the file has been replaced, so a failed change never prints a password that
  // is not in force.
  if (options.passwordSource == PasswordSource::generated) {
    out_ << texts.generated << shownName << texts.generatedEnd << password << "\n";
  }
  out_ << texts.set << shownName << texts.setEnd;
  if (named.size() > 1) {
    out_ << texts.sameName << shownName << texts.sameNameEnd << named.front() << texts.sameNameTail;
  }
  // The new password stays in the file when this fails; status 1 then reports the missing record.
  if (!audit_.recordAbout(name, AuditEvent::passwordSet, {{"dir", directory}})) {
    return fail(std::string(texts.notRecorded));
  }
  return 0;
}

}  // namespace qv
