/*
 * Sorts and names audit events, and joins each one with the context of the moment before passing
 * it to the concrete log's write, whose result goes back to the caller.
 */
#include "platform/audit_log.h"

namespace qv {

namespace {

class NoAuditLog : public AuditLog {
 protected:
  // Reports success, so that a caller that runs nothing unrecorded still goes ahead.
  bool write(const AuditLine&) override { return true; }
};

}  // namespace

bool isAccessEvent(AuditEvent event) {
  switch (event) {
    case AuditEvent::refused:
    case AuditEvent::logon:
    case AuditEvent::logonFailed:
    case AuditEvent::logOff:
    case AuditEvent::accessRefused:
    case AuditEvent::passwordSet:
      return true;
    case AuditEvent::start:
    case AuditEvent::end:
    case AuditEvent::option:
    case AuditEvent::program:
    case AuditEvent::run:
      return false;
  }
  // Reached only by a value outside the enumeration, as each enumerator returns above.
  return false;
}

std::string_view auditEventName(AuditEvent event) {
  switch (event) {
    case AuditEvent::start: return "start";
    case AuditEvent::end: return "end";
    case AuditEvent::refused: return "refused";
    case AuditEvent::logon: return "logon";
    case AuditEvent::logonFailed: return "logon-failed";
    case AuditEvent::logOff: return "logoff";
    case AuditEvent::accessRefused: return "access-refused";
    case AuditEvent::option: return "option";
    case AuditEvent::program: return "program";
    case AuditEvent::run: return "run";
    case AuditEvent::passwordSet: return "password-set";
  }
  return "event";
}

bool AuditLog::record(AuditEvent event, std::vector<AuditField> fields) {
  // Without a source the context stays empty; calling an empty std::function would throw.
  return write({event, source_ ? source_() : AuditContext{}, std::move(fields)});
}

bool AuditLog::recordAbout(const std::string& user, AuditEvent event, std::vector<AuditField> fields) {
  // Only the user is replaced below; the location still comes from the source.
  AuditContext context = source_ ? source_() : AuditContext{};
  context.user = user;
  return write({event, std::move(context), std::move(fields)});
}

AuditLog& AuditLog::none() {
  // One shared instance, built at the first call and never owned by the caller.
  static NoAuditLog log;
  return log;
}

}  // namespace qv
