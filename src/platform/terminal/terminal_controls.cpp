/*
 * Builds ECMA-48 strings that move the cursor, erase and show or hide the cursor, turning rows and
 * columns counted from 0 into the terminal's own, counted from 1. Parameters whose default says
 * the same are mostly left out to keep the output short. A separate scan takes padding marks out
 * of terminfo strings.
 */
#include "platform/terminal/terminal_controls.h"

namespace qv {

namespace {
std::string csi(int n, char final) { return "\x1b[" + std::to_string(n) + final; }
}  // namespace

std::string TerminalControls::moveTo(int row, int column) const {
  if (row == 0 && column == 0) return "\x1b[H";
  if (column == 0) return "\x1b[" + std::to_string(row + 1) + "H";
  return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}
std::string TerminalControls::toColumn(int column) const { return csi(column + 1, 'G'); }
std::string TerminalControls::right(int count) const { return count == 1 ? "\x1b[C" : csi(count, 'C'); }
std::string TerminalControls::eraseToEndOfLine() const { return "\x1b[K"; }
std::string TerminalControls::eraseCharacters(int count) const { return csi(count, 'X'); }
std::string TerminalControls::hideCursor() const { return "\x1b[?25l"; }
std::string TerminalControls::showCursor() const { return "\x1b[?25h"; }
std::string TerminalControls::clearScreen() const { return "\x1b[H\x1b[2J"; }

std::string withoutPadding(const std::string& s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      std::size_t j = i + 2;
      bool digits = false;
      while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == '.')) {
        digits = true;
        ++j;
      }
      while (j < s.size() && (s[j] == '*' || s[j] == '/')) ++j;
      // Only a complete mark is dropped: "a$<5>b" becomes "ab". Without digits or the closing
      // bracket, as in "$<x>", the dollar sign is copied and the scan goes on one character later.
      if (digits && j < s.size() && s[j] == '>') {
        i = j + 1;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

}  // namespace qv
