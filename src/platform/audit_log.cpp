#include "platform/audit_log.h"

#include <iterator>

namespace qv {

namespace {

class NoAuditLog : public AuditLog {
 protected:
  // Reports success, so that a caller that runs nothing unrecorded still goes ahead.
  bool write(const AuditLine&) override { return true; }
};

struct AuditEventKind {
  AuditEvent event;
  std::string_view name;
  bool access;
};

// Every event of the record, in the order of the enum.
constexpr AuditEventKind eventKinds[] = {
    {AuditEvent::start, "start", false},
    {AuditEvent::end, "end", false},
    {AuditEvent::refused, "refused", true},
    {AuditEvent::logon, "logon", true},
    {AuditEvent::logonFailed, "logon-failed", true},
    {AuditEvent::logOff, "logoff", true},
    {AuditEvent::accessRefused, "access-refused", true},
    {AuditEvent::option, "option", false},
    {AuditEvent::program, "program", false},
    {AuditEvent::run, "run", false},
    {AuditEvent::passwordSet, "password-set", true},
    {AuditEvent::userAdded, "user-added", true},
    {AuditEvent::userChanged, "user-changed", true},
    {AuditEvent::userCopied, "user-copied", true},
    {AuditEvent::userDeleted, "user-deleted", true},
    {AuditEvent::menuSaved, "menu-saved", false},
    {AuditEvent::purged, "purged", false},
    {AuditEvent::reportPrinted, "report-printed", false},
    {AuditEvent::settingChanged, "setting-changed", true},
    {AuditEvent::menusImported, "menus-imported", false},
    {AuditEvent::menusExported, "menus-exported", false},
};

constexpr bool tableInOrder() {
  for (std::size_t i = 0; i < std::size(eventKinds); ++i) {
    if (static_cast<std::size_t>(eventKinds[i].event) != i) return false;
  }
  return std::size(eventKinds) == static_cast<std::size_t>(AuditEvent::menusExported) + 1;
}
static_assert(tableInOrder(), "one row for every AuditEvent, in its order");

const AuditEventKind* kindOf(AuditEvent event) {
  const auto i = static_cast<std::size_t>(event);
  return i < std::size(eventKinds) ? &eventKinds[i] : nullptr;
}

}  // namespace

bool isAccessEvent(AuditEvent event) {
  const AuditEventKind* kind = kindOf(event);
  return kind != nullptr && kind->access;
}

std::string_view auditEventName(AuditEvent event) {
  const AuditEventKind* kind = kindOf(event);
  return kind != nullptr ? kind->name : "event";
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

bool AuditLog::recordAt(const std::string& location, AuditEvent event, std::vector<AuditField> fields) {
  AuditContext context = source_ ? source_() : AuditContext{};
  context.location = location;
  return write({event, std::move(context), std::move(fields)});
}

AuditLog& AuditLog::none() {
  // One shared instance, built at the first call and never owned by the caller.
  static NoAuditLog log;
  return log;
}

}  // namespace qv
