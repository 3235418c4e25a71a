#pragma once
#include <functional>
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

// The record on the real machine. A file is opened for every line, so that
// a record rotated away is followed by a new one: opened to append (O_APPEND,
// so lines of sessions writing at once never overwrite each other), created
// with mode 0600 if it is not there, never through a symbolic link, and only
// when it is a regular file of ours (or root's) that neither the group nor
// others may write. Each line goes out in one write, and a line the disk
// takes only part of is taken back. syslog gets the same lines, logons and
// refusals as authpriv, what ran as user.
class HostAuditLog : public AuditLog {
 public:
  using SyslogWriter = std::function<void(int priority, const std::string& message)>;

  HostAuditLog(AuditDestination destination, AuditIdentity identity);
  ~HostAuditLog() override;
  HostAuditLog(const HostAuditLog&) = delete;
  HostAuditLog& operator=(const HostAuditLog&) = delete;

  // Whether a line can be written now (a file is created if it is not there):
  // nothing, or what stands in the way.
  std::optional<std::string> problem() const;
  // Why the last line that could not be written was not.
  const std::string& lastProblem() const { return lastProblem_; }

  // A line after its time and program, as syslog is sent it:
  // "logon session=... host=... user=CLERK at=011101 level=10".
  std::string message(const AuditLine& line) const;

  const AuditDestination& destination() const { return destination_; }
  // The launcher names its run once it has its session directory.
  void setSession(std::string session) { identity_.session = std::move(session); }

  // Tests look at what syslog would have been sent.
  void sendSyslogTo(SyslogWriter writer) { syslogWriter_ = std::move(writer); }

 protected:
  bool write(const AuditLine& line) override;

 private:
  // The file opened to append, or -1 with `problem` set.
  int openFile(std::string& problem) const;

  AuditDestination destination_;
  AuditIdentity identity_;
  SyslogWriter syslogWriter_;
  bool syslogOpen_ = false;
  std::string lastProblem_;
};

// A value in a line: bare when it is a plain word, otherwise in double quotes
// with \" and \\, and \xHH for a control character, so that nothing a value
// holds can end a line or forge a field. Code page 437 goes out as UTF-8.
std::string auditValue(std::string_view cp437);

}  // namespace qv
