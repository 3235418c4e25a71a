#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audit_log.h"

namespace qv {

// Where the record goes: to syslog, or appended to a file.
struct AuditDestination {
  enum class Kind { none, syslog, file };
  Kind kind = Kind::none;
  std::string path;  // of the file

  // A value as QV_AUDIT or --audit give it: "syslog", else the name of a file.
  static AuditDestination named(std::string_view value);
  // The value that names this destination again; a file's name made absolute
  // from `workingDirectory`, so that programs started elsewhere find it.
  std::string value(const std::string& workingDirectory = {}) const;
};

// The variable that names the destination, for a login shell, which takes no
// options, and for qv, which takes nothing but its LaunchCode.
inline constexpr const char* auditVariable = "QV_AUDIT";

// What every line of one process says about who runs it.
struct AuditIdentity {
  std::string program;   // "qv", "qvl"
  std::string session;   // the launcher run's name, "-" outside one
  std::string hostUser;  // the account
  std::string from;      // the address of the SSH client, when there is one
  std::string terminal;  // "pts/3", when standard input is a terminal

  // The account, SSH_CONNECTION and the terminal of this process.
  static AuditIdentity ofThisProcess(std::string program, std::string session);
};

// The record a host keeps of a data directory's use: what qv, qvl and
// qvmenu ask of it besides its lines. The host makes it (makeAuditRecord).
class AuditRecord : public AuditLog {
 public:
  // Whether a line can be written now (a file is created if it is not there):
  // nothing, or what stands in the way.
  virtual std::optional<std::string> problem() const = 0;
  // Why the last line that could not be written was not.
  virtual const std::string& lastProblem() const = 0;
  virtual const AuditDestination& destination() const = 0;
  // The launcher names its run once it has its session directory.
  virtual void setSession(std::string session) = 0;
};

std::unique_ptr<AuditRecord> makeAuditRecord(AuditDestination destination, AuditIdentity identity);

// A value in a line: bare when it is a plain word, otherwise in double quotes
// with \" and \\, and \xHH for a control character, so that nothing a value
// holds can end a line or forge a field. Code page 437 goes out as UTF-8.
std::string auditValue(std::string_view cp437);

}  // namespace qv
