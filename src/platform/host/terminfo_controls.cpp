#include "platform/host/terminfo_controls.h"

#include <curses.h>
#include <term.h>

namespace qv {

std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

TerminfoControls::TerminfoControls()
    : cup_(capability("cup")),
      hpa_(capability("hpa")),
      cuf_(capability("cuf")),
      cuf1_(capability("cuf1")),
      civis_(capability("civis")),
      cnorm_(capability("cnorm")),
      clear_(capability("clear")),
      repeat_(!capability("rep").empty()) {}

std::string TerminfoControls::moveTo(int row, int column) const {
  if (cup_.empty()) return TerminalControls::moveTo(row, column);
  return tiparm(cup_.c_str(), row, column);
}

std::string TerminfoControls::toColumn(int column) const {
  if (hpa_.empty()) return {};
  return tiparm(hpa_.c_str(), column);
}

std::string TerminfoControls::right(int count) const {
  if (count == 1 && !cuf1_.empty()) return cuf1_;
  if (cuf_.empty()) return {};
  return tiparm(cuf_.c_str(), count);
}

std::string TerminfoControls::hideCursor() const { return civis_.empty() ? TerminalControls::hideCursor() : civis_; }
std::string TerminfoControls::showCursor() const { return cnorm_.empty() ? TerminalControls::showCursor() : cnorm_; }
std::string TerminfoControls::clearScreen() const { return clear_.empty() ? TerminalControls::clearScreen() : clear_; }

}  // namespace qv
