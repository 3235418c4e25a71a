#include "command/typed_text.h"

#include "command/batch_grammar.h"
#include "command/command_line_table.h"
#include "command/shell_reading.h"
#include "screen/messages.h"

namespace qv {

namespace {

constexpr std::string_view redirections = "<>|";

bool isControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 32 || code == 127;
}

// The launcher starts qv with a QVL line's code word. Typed text may give the
// digits of a return to the menus, which apply their checks when the user
// picks; it may not give the mode letter, nor stand in a line of mode X,
// which runs an option without its checks.
bool typedTextChoosesAnOption(std::string_view text, const std::vector<bool>& typed) {
  const std::string_view line = batch::withoutPrefix(text).line;
  const batch::RelaunchCode code = batch::relaunchCodeOf(line);
  if (code.code.empty()) return false;
  const std::size_t mode = text.size() - line.size() + code.at;
  for (std::size_t k = 0; k <= mode; ++k)
    if (typed[k]) return true;
  return text[mode] == 'X' || text[mode] == 'x';
}

}  // namespace

GuardedLine batchLineFor(const SubstitutedLine& line) {
  const std::string& text = line.text;
  if (!line.hasTyped()) return {text};
  const batch::LineKind kind = batch::kindOf(batch::withoutPrefix(text).line);
  const bool echoLine = kind == batch::LineKind::echo;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!line.typed[i]) continue;
    if (isControl(text[i]) || (echoLine && redirections.find(text[i]) != std::string_view::npos))
      return {std::nullopt, message::valueConversionError};
  }
  if (kind == batch::LineKind::relaunch && typedTextChoosesAnOption(text, line.typed))
    return {std::nullopt, message::valueConversionError};
  if (batch::launcherKeepsFromShell(text)) return {text};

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
