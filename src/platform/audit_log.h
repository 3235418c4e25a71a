#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What the record of a data directory's use is told: who logged on and off,
// what was refused, what ran, and what administrators changed. Never a
// password or an access code.
enum class AuditEvent : std::uint8_t {
  start,        // a launcher run (one login) begins
  end,          // it ends
  refused,      // a command handed to the launcher, an unknown option, no terminal, a data directory it will not use
  logon,        // a password matched a user
  logonFailed,  // an empty or unknown password: whoever was current is logged off
  logOff,
  accessRefused,  // a function or an option refused: no logon, a level too low, a wrong access code
  option,         // an option picked (or chained) and translated
  program,        // a program the system runs itself: the host shell of F6, the run-now codes
  run,            // a line of the batch, as the launcher hands it to the host shell
  passwordSet,    // a password set from outside the menus
  userAdded,      // user maintenance (F3)
  userChanged,
  userCopied,
  userDeleted,     // with the records marked deleted that went with it
  menuSaved,       // a change of the menu maker (F2) written to the page's files
  purged,          // menu data files erased by the purge (F8)
  reportPrinted,   // the menu report (F8), printed or not
  settingChanged,  // a settings code ([V])
  menusImported,   // qvmenu
  menusExported,
};

// Whether the event is about access (logons, refusals, users, passwords and
// settings) rather than about what ran and what the menus hold.
bool isAccessEvent(AuditEvent event);
// The event's word in the record: "logon", "logon-failed", "run", ...
std::string_view auditEventName(AuditEvent event);

// Who and where a line is about, as the system knows it at that moment.
struct AuditContext {
  std::string user;      // the system's current user (code page 437), empty when none is known
  std::string location;  // six digits LLPBOO, empty when none
};

struct AuditField {
  std::string_view key;
  std::string value;  // code page 437
};

struct AuditLine {
  AuditEvent event;
  AuditContext context;
  std::vector<AuditField> fields;
};

// One line per event, written at once (the record of a file, syslog, or a
// test's list). Writing never blocks the caller for long.
class AuditLog {
 public:
  virtual ~AuditLog() = default;

  // The context of every line from now on is asked of `source` when the line
  // is written, so it always names the user current then.
  void identifyBy(std::function<AuditContext()> source) { source_ = std::move(source); }

  // False when the line could not be written: what it records must then not run.
  bool record(AuditEvent event, std::vector<AuditField> fields = {});
  // The same about `user` rather than the current one (a password set for NAME).
  bool recordAbout(const std::string& user, AuditEvent event, std::vector<AuditField> fields = {});
  // The same at `location` (six digits) rather than where the run stands now.
  bool recordAt(const std::string& location, AuditEvent event, std::vector<AuditField> fields = {});

  // A log that keeps nothing, for a machine that keeps no record.
  static AuditLog& none();

 protected:
  virtual bool write(const AuditLine& line) = 0;

 private:
  std::function<AuditContext()> source_;
};

}  // namespace qv
