#include "command/typed_text.h"

#include "command/command_line_table.h"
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

// Characters the shell reads as nothing but themselves, enough for names,
// paths and numbers: C:\DATA, ../notes-2.txt, user@host, 50%.
bool plainCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '.': case '_': case '-': case '/': case '\\': case ':': case '+': case ',': case '@': case '%':
      return true;
    default:
      return false;
  }
}

// Typed text between the author's `before` and `after` ('\0' at an end of the
// line) that can stand unquoted: plain characters only; no backslash at its end,
// which would take the author's next character; no digit just before the
// author's "<" or ">", where it would turn into a file descriptor; not just
// after the author's "$", where it would name a parameter.
bool standsAsTyped(std::string_view run, char before, char after) {
  for (char c : run)
    if (!plainCharacter(c)) return false;
  if (run.back() == '\\') return false;
  if ((after == '<' || after == '>') && run.back() >= '0' && run.back() <= '9') return false;
  return before != '$';
}

}  // namespace

std::string singleQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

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
  if (launcherKeepsFromShell(text)) return {text};

  // Of an ECHO line only the commands after the author's "|" reach the shell;
  // the text before it goes to their input as it stands.
  const std::size_t shellFrom = echoLine ? text.find('|') : 0;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i + 1;
    while (end < text.size() && line.typed[end] == line.typed[i]) ++end;
    const std::string_view run = std::string_view(text).substr(i, end - i);
    if (!line.typed[i] || i < shellFrom) {
      out += run;
    } else {
      const char before = i > 0 ? text[i - 1] : '\0';
      const char after = end < text.size() ? text[end] : '\0';
      out += standsAsTyped(run, before, after) ? std::string(run) : singleQuoted(run);
    }
    i = end;
  }
  if (out.size() > commandLineWidth) return {std::nullopt, message::commandSetTooLong};
  return {out};
}

}  // namespace qv
