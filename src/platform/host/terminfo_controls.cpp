/*
 * Reads the terminal's strings and flags from terminfo once, in the constructor, and builds cursor
 * moves, erases and repeats from them. The terminal must be set up before that, as the lookups go
 * to the current one. A string with parameters is expanded at each call. Where the terminal has
 * none the result is empty, which the caller has to allow for, but moveTo and clearScreen fall
 * back on the base class.
 */
#include "platform/host/terminfo_controls.h"

#include <curses.h>
#include <term.h>

namespace qv {

std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // Null means the terminal lacks the capability, -1 that terminfo knows no string of that name.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return withoutPadding(s);
}

// Absent is 0 and a name that is no flag is -1, so only a positive answer counts.
bool flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

namespace {

// tiparm keeps the padding of the string it expands.
std::string expand(const std::string& s, int a) { return withoutPadding(tiparm(s.c_str(), a)); }
std::string expand(const std::string& s, int a, int b) { return withoutPadding(tiparm(s.c_str(), a, b)); }

}  // namespace

TerminfoControls::TerminfoControls()
    : cup_(capability("cup")),
      hpa_(capability("hpa")),
      cuf_(capability("cuf")),
      cuf1_(capability("cuf1")),
      el_(capability("el")),
      ech_(capability("ech")),
      rep_(capability("rep")),
      civis_(capability("civis")),
      cnorm_(capability("cnorm")),
      clear_(capability("clear")),
      acsc_(capability("acsc")),
      smacs_(capability("smacs")),
      rmacs_(capability("rmacs")),
      am_(flag("am")),
      xenl_(flag("xenl")),
      bce_(flag("bce")) {
  // The line-drawing set needs both switches.
  if (smacs_.empty() || rmacs_.empty()) acsc_.clear();
}

std::string TerminfoControls::moveTo(int row, int column) const {
  if (cup_.empty()) return TerminalControls::moveTo(row, column);
  return expand(cup_, row, column);
}

std::string TerminfoControls::toColumn(int column) const { return hpa_.empty() ? std::string() : expand(hpa_, column); }

std::string TerminfoControls::right(int count) const {
  if (count == 1 && !cuf1_.empty()) return cuf1_;
  return cuf_.empty() ? std::string() : expand(cuf_, count);
}

std::string TerminfoControls::eraseCharacters(int count) const { return ech_.empty() ? std::string() : expand(ech_, count); }

std::string TerminfoControls::repeat(char glyph, int count) const {
  // Without the cast a glyph above 127 would be a negative parameter where char is signed.
  return rep_.empty() ? std::string() : expand(rep_, static_cast<unsigned char>(glyph), count);
}

std::string TerminfoControls::clearScreen() const { return clear_.empty() ? TerminalControls::clearScreen() : clear_; }

}  // namespace qv
