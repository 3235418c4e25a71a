#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audit_record.h"
#include "platform/posix/host_clock.h"

namespace qv {

// The record on the real machine. A file is opened for every line, so that
// a record rotated away is followed by a new one: opened to append (O_APPEND,
// so lines of sessions writing at once never overwrite each other), created
// with mode 0600 if it is not there, never through a symbolic link, and only
// when it is a regular file of ours (or root's) that neither the group nor
// others may write. Each line goes out in one write, and a line the disk
// takes only part of is taken back. syslog gets the same lines, logons and
// refusals as authpriv, what ran as user.
class HostAuditLog : public AuditRecord {
 public:
  using SyslogWriter = std::function<void(int priority, const std::string& message)>;

  // `clock` times the wait for another session's line (none: the host's).
  HostAuditLog(AuditDestination destination, AuditIdentity identity, Clock* clock = nullptr);
  ~HostAuditLog() override;
  HostAuditLog(const HostAuditLog&) = delete;
  HostAuditLog& operator=(const HostAuditLog&) = delete;

  // Whether a line can be written now (a file is created if it is not there):
  // nothing, or what stands in the way.
  std::optional<std::string> problem() const override;
  // Why the last line that could not be written was not.
  const std::string& lastProblem() const override { return lastProblem_; }

  // A line after its time and program, as syslog is sent it:
  // "logon session=... host=... user=CLERK at=011101 level=10".
  std::string message(const AuditLine& line) const;

  const AuditDestination& destination() const override { return destination_; }
  // The launcher names its run once it has its session directory.
  void setSession(std::string session) override { identity_.session = std::move(session); }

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
  HostClock ownClock_;
  Clock& clock_;
};

}  // namespace qv
