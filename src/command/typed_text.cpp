#include "command/typed_text.h"

#include "command/command_line_table.h"
#include "command/shell_reading.h"
#include "screen/messages.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr std::string_view redirections = "<>|";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmedLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

bool blankOnly(std::string_view s) {
  for (char c : s)
    if (!isBlank(c)) return false;
  return true;
}

// The line as the launcher reads it: without leading blanks and the "@".
std::string_view withoutPrefix(std::string_view line) {
  line = trimmedLeft(line);
  if (!line.empty() && line.front() == '@') line = trimmedLeft(line.substr(1));
  return line;
}

bool startsWithWord(std::string_view line, std::string_view word) {
  return line.size() >= word.size() && UpperCase(line.substr(0, word.size())) == word &&
         (line.size() == word.size() || isBlank(line[word.size()]));
}

// "ECHO" followed by the end, a blank, a dot or a redirection; "ECHOX" is a
// command of its own.
bool isEchoLine(std::string_view line) {
  if (line.size() < 4 || UpperCase(line.substr(0, 4)) != "ECHO") return false;
  return line.size() == 4 || std::string_view(" \t.<>|").find(line[4]) != std::string_view::npos;
}

bool isControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 32 || code == 127;
}

// The launcher reads a QVL line's first word after "QVL" as the code it starts
// qv with. Typed text may give the digits of a return to the menus, which
// apply their checks when the user picks; it may not give the mode letter, nor
// stand in a line of mode X, which runs an option without its checks.
bool typedTextChoosesAnOption(std::string_view text, const std::vector<bool>& typed) {
  std::size_t i = text.size() - withoutPrefix(text).size() + 3;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i >= text.size()) return false;
  for (std::size_t k = 0; k <= i; ++k)
    if (typed[k]) return true;
  return text[i] == 'X' || text[i] == 'x';
}

}  // namespace

bool launcherKeepsFromShell(std::string_view line) {
  line = withoutPrefix(line);
  if (blankOnly(line) || line.front() == ':') return true;
  if (startsWithWord(line, "REM") || startsWithWord(line, "QVL")) return true;
  // The launcher writes an ECHO's text and its file itself; only a pipe hands the shell a command.
  return isEchoLine(line) && line.find('|') == std::string_view::npos;
}

GuardedLine batchLineFor(const SubstitutedLine& line) {
  const std::string& text = line.text;
  if (!line.hasTyped()) return {text};
  const bool echoLine = isEchoLine(withoutPrefix(text));
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!line.typed[i]) continue;
    if (isControl(text[i]) || (echoLine && redirections.find(text[i]) != std::string_view::npos))
      return {std::nullopt, message::valueConversionError};
  }
  if (startsWithWord(withoutPrefix(text), "QVL") && typedTextChoosesAnOption(text, line.typed))
    return {std::nullopt, message::valueConversionError};
  if (launcherKeepsFromShell(text)) return {text};

  // Of an ECHO line only the commands after the author's "|" reach the shell;
  // the text before it goes to their input as it stands.
  const std::size_t shellFrom = echoLine ? text.find('|') + 1 : 0;
  std::optional<std::string> written = shellLiteralLine(text, line.typed, shellFrom);
  if (!written) return {std::nullopt, message::valueConversionError};
  const std::string& out = *written;
  if (out.size() > commandLineWidth) return {std::nullopt, message::commandSetTooLong};
  return {out};
}

}  // namespace qv
