#include "platform/disk.h"

#include <cctype>

#include "platform/cp437.h"

namespace qv {

bool matchesDosPattern(const std::string& pattern, const std::string& name) {
  auto splitName = [](const std::string& text, std::string& base, std::string& ext) {
    std::string::size_type dot = text.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
      base = text;
      ext.clear();
    } else {
      base = text.substr(0, dot);
      ext = text.substr(dot + 1);
    }
  };
  auto matchPart = [](const std::string& p, const std::string& s) {
    // Iterative glob with * and ?.
    std::size_t pi = 0, si = 0, star = std::string::npos, mark = 0;
    while (si < s.size()) {
      if (pi < p.size() && (p[pi] == '?' || upperCase(p[pi]) == upperCase(s[si]))) {
        ++pi;
        ++si;
      } else if (pi < p.size() && p[pi] == '*') {
        star = pi++;
        mark = si;
      } else if (star != std::string::npos) {
        pi = star + 1;
        si = ++mark;
      } else {
        return false;
      }
    }
    while (pi < p.size() && (p[pi] == '*' || p[pi] == '?')) ++pi;
    return pi == p.size();
  };
  std::string pb, pe, nb, ne;
  splitName(pattern, pb, pe);
  splitName(name, nb, ne);
  if (pattern.find('.') == std::string::npos) return matchPart(pb, nb) && ne.empty();
  return matchPart(pb, nb) && matchPart(pe, ne);
}

}  // namespace qv
