#include "platform/audit_record.h"

#include <cstdio>

#include "platform/cp437.h"

namespace qv {

namespace {

constexpr std::string_view syslogName = "syslog";
// A value longer than this is cut: no line of the system comes near it.
constexpr std::size_t longestValue = 1000;

bool plainWordCharacter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("._-/:@+,~%").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

AuditDestination AuditDestination::named(std::string_view value) {
  if (value.empty()) return {};
  if (value == syslogName) return {Kind::syslog, {}};
  return {Kind::file, std::string(value)};
}

std::string AuditDestination::value(const std::string& workingDirectory) const {
  switch (kind) {
    case Kind::none: return {};
    case Kind::syslog: return std::string(syslogName);
    case Kind::file:
      if (path.front() == '/' || workingDirectory.empty()) return path;
      return workingDirectory + "/" + path;
  }
  return {};
}

std::string auditValue(std::string_view cp437) {
  const bool cut = cp437.size() > longestValue;
  if (cut) cp437 = cp437.substr(0, longestValue);
  bool plain = !cp437.empty() && !cut;
  for (unsigned char c : cp437) plain = plain && plainWordCharacter(c);
  if (plain) return std::string(cp437);
  std::string out = "\"";
  for (unsigned char c : cp437) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else if (c >= 0x80) {
      appendUtf8(out, cp437ToUnicode(c));
    } else {
      out += static_cast<char>(c);
    }
  }
  if (cut) out += "...";
  out += '"';
  return out;
}

}  // namespace qv
