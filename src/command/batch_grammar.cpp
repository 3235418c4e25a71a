/*
 * Sorts a batch line by its first word and decides from that whether the host shell gets to see
 * it. The views returned point into the caller's text, which must outlive them. kindOf expects a
 * line already stripped by withoutPrefix, and launcherKeepsFromShell makes the two calls in that
 * order.
 */
#include "command/batch_grammar.h"

#include "text/text_helpers.h"

namespace qv::batch {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view trimBoth(std::string_view text) {
  text = trimLeft(text);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperCase(a[i]) != upperCase(b[i])) return false;
  return true;
}

bool startsWithWord(std::string_view line, std::string_view word) {
  // The blank or line end after the word is required, so "rem x" matches REM but "REMARK" does
  // not.
  return line.size() >= word.size() && sameWord(line.substr(0, word.size()), word) &&
         (line.size() == word.size() || isBlank(line[word.size()]));
}

Prefixed withoutPrefix(std::string_view line) {
  line = trimLeft(line);
  if (line.empty() || line.front() != '@') return {line, false};
  return {trimLeft(line.substr(1)), true};
}

namespace {

// "ECHO" followed by the end, a blank, a dot or a redirection; "ECHOX" is a
// command of its own.
bool isEchoLine(std::string_view line) {
  if (line.size() < 4 || !sameWord(line.substr(0, 4), "ECHO")) return false;
  return line.size() == 4 || std::string_view(" \t.<>|").find(line[4]) != std::string_view::npos;
}

}  // namespace

LineKind kindOf(std::string_view line) {
  // Only the test for emptiness ignores leading blanks; a blank before REM would make the line a
  // command.
  if (trimBoth(line).empty() || line.front() == ':') return LineKind::nothing;
  if (startsWithWord(line, "QVL")) return LineKind::relaunch;
  if (startsWithWord(line, "REM")) return LineKind::remark;
  if (isEchoLine(line)) return LineKind::echo;
  return LineKind::command;
}

RelaunchCode relaunchCodeOf(std::string_view line) {
  // Skips the three letters of QVL, so call this only for a relaunch line. "QVL  X1" gives code
  // "X1" at 5.
  std::size_t at = 3;
  while (at < line.size() && isBlank(line[at])) ++at;
  std::size_t end = at;
  while (end < line.size() && !isBlank(line[end])) ++end;
  return {line.substr(at, end - at), at};
}

bool launcherKeepsFromShell(std::string_view line) {
  // "@REM x" is therefore judged as "REM x" and kept from the shell.
  line = withoutPrefix(line).line;
  switch (kindOf(line)) {
    case LineKind::command: return false;
    // The launcher writes an ECHO's text and its file itself; only a pipe hands the shell a command.
    case LineKind::echo: return line.find('|') == std::string_view::npos;
    default: return true;
  }
}

}  // namespace qv::batch
