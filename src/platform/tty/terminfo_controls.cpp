/*
 * Turns cursor moves and erases into the strings terminfo holds for the current terminal. The
 * constructor looks every capability up, so the terminal must be set up before it runs; later
 * calls pick or expand what was stored. Most missing capabilities yield an empty string, while
 * cursor addressing and clearing fall back to TerminalControls.
 */
#include "platform/tty/terminfo_controls.h"

#include <curses.h>
#include <term.h>

#include <utility>

namespace qv {

std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // tigetstr returns null for a capability the terminal lacks and -1 for a name that is no string
  // capability.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return withoutPadding(s);
}

// tigetflag gives -1 for a name that is no boolean capability, hence the test for above zero.
bool flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

ParameterString::ParameterString(std::string source) : source_(std::move(source)) {
  // Literal text, %% and %i anywhere, and each parameter pushed and printed at once.
  std::string piece;
  for (std::size_t i = 0; i < source_.size(); ++i) {
    if (source_[i] != '%') {
      piece += source_[i];
      continue;
    }
    const std::string rest = source_.substr(i + 1, 4);
    if (rest.rfind("%", 0) == 0) {
      piece += '%';
      i += 1;
    } else if (rest.rfind("i", 0) == 0) {
      add_ = 1;
      i += 1;
    } else if ((rest == "p1%d" || rest == "p2%d") && count_ < 2) {
      pieces_[count_] = piece;
      parameter_[count_] = rest[1] - '1';
      ++count_;
      piece.clear();
      i += 4;
    } else {
      // plain_ stays false, so expand ignores the pieces gathered so far and gives tiparm the
      // whole source.
      return;
    }
  }
  // The text after the last parameter. ESC[%i%p1%d;%p2%dH leaves the pieces "ESC[", ";" and "H"
  // with add_ 1, so expand(4, 9) gives ESC[5;10H.
  pieces_[count_] = piece;
  plain_ = true;
}

std::string ParameterString::expand(int first, int second) const {
  if (!plain_) {
    // tiparm keeps the padding of the string it expands.
    return withoutPadding(tiparm(source_.c_str(), first, second));
  }
  const int values[2] = {first + add_, second + add_};
  std::string out = pieces_[0];
  for (int n = 0; n < count_; ++n) {
    out += std::to_string(values[parameter_[n]]);
    out += pieces_[n + 1];
  }
  return out;
}

TerminfoControls::TerminfoControls()
    : cup_(capability("cup")),
      hpa_(capability("hpa")),
      cuf_(capability("cuf")),
      ech_(capability("ech")),
      cuf1_(capability("cuf1")),
      el_(capability("el")),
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
  return cup_.expand(row, column);
}

std::string TerminfoControls::toColumn(int column) const { return hpa_.empty() ? std::string() : hpa_.expand(column); }

std::string TerminfoControls::right(int count) const {
  if (count == 1 && !cuf1_.empty()) return cuf1_;
  return cuf_.empty() ? std::string() : cuf_.expand(count);
}

std::string TerminfoControls::eraseCharacters(int count) const {
  return ech_.empty() ? std::string() : ech_.expand(count);
}

std::string TerminfoControls::clearScreen() const { return clear_.empty() ? TerminalControls::clearScreen() : clear_; }

}  // namespace qv
