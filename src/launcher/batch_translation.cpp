#include "launcher/batch_translation.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "command/batch_grammar.h"
#include "command/shell_reading.h"
#include "platform/cp437.h"
#include "platform/text_file.h"

namespace qv {

namespace {

struct Texts {
  std::string_view echoIsOn = "ECHO is on";
  std::string_view echoIsOff = "ECHO is off";
};
constexpr Texts texts;

using batch::isBlank;
using batch::sameWord;
using batch::trimBoth;
using batch::trimLeft;

// A redirected ECHO line with its redirections taken out of the text, as
// COMMAND.COM takes them out before it runs the command.
struct EchoParts {
  std::string rest;                   // what follows ECHO, without redirections
  std::optional<std::string> output;  // the file after > or >>
  bool append = false;
  std::optional<std::string> pipeline;  // the commands after the first |
};

EchoParts splitRedirections(std::string_view rest) {
  EchoParts parts;
  std::string_view left = rest;
  if (std::string_view::size_type bar = rest.find('|'); bar != std::string_view::npos) {
    parts.pipeline = std::string(trimLeft(rest.substr(bar + 1)));
    left = rest.substr(0, bar);
  }
  for (std::size_t i = 0; i < left.size();) {
    const char c = left[i];
    if (c != '>' && c != '<') {
      parts.rest.push_back(c);
      ++i;
      continue;
    }
    const bool append = c == '>' && i + 1 < left.size() && left[i + 1] == '>';
    i += append ? 2 : 1;
    while (i < left.size() && isBlank(left[i])) ++i;
    std::string name;
    if (i < left.size() && left[i] == '"') {  // a quoted name may hold blanks, as in later DOS
      std::string_view::size_type close = left.find('"', i + 1);
      if (close == std::string_view::npos) close = left.size();
      name = std::string(left.substr(i + 1, close - i - 1));
      i = std::min(close + 1, left.size());
    } else {
      const std::size_t start = i;
      while (i < left.size() && !isBlank(left[i]) && left[i] != '>' && left[i] != '<') ++i;
      name = std::string(left.substr(start, i - start));
    }
    if (c == '>') {  // ECHO reads no input: "< FILE" only goes
      parts.output = name;
      parts.append = append;
    }
  }
  return parts;
}

// What ECHO does with the rest of its line: switch the echo, or give a text.
struct EchoAction {
  std::optional<bool> echo;
  std::optional<std::string> text;
};

EchoAction echoAction(std::string_view rest, bool echo) {
  if (trimBoth(rest).empty()) return {std::nullopt, std::string(echo ? texts.echoIsOn : texts.echoIsOff)};
  if (rest.front() == '.') return {std::nullopt, std::string(rest.substr(1))};
  std::string_view text = rest.substr(1);  // the blank after ECHO
  if (sameWord(trimBoth(text), "OFF")) return {false, std::nullopt};
  if (sameWord(trimBoth(text), "ON")) return {true, std::nullopt};
  return {std::nullopt, std::string(text)};
}

class ScriptWriter {
 public:
  void print(std::string_view text) { script_ += "printf '%s\\n' " + singleQuoted(hostText(text)) + "\n"; }
  // DOS shows the prompt and the command before running it.
  void echoCommand(std::string_view line) {
    script_ += "printf '%s>%s\\n' \"$PWD\" " + singleQuoted(hostText(line)) + "\n";
  }
  // The line becomes the body of a function, defined through `command eval` so
  // that a line the shell cannot parse ends neither the shell nor the batch.
  // Placed on its own line number, the body makes the shell's messages name
  // the batch's line; run as a function, not inside eval, they carry no
  // "eval:" either. `input`, when given, is fed to the line's standard input.
  void run(std::string_view line, int number, const std::optional<std::string>& input = std::nullopt) {
    std::string text = hostText(line);
    // A backslash at the end of a line alone stays a backslash (CD \); before
    // the closing line it would join that line instead.
    const std::size_t kept = text.find_last_not_of('\\');
    const std::size_t backslashes = kept == std::string::npos ? text.size() : text.size() - kept - 1;
    if (backslashes % 2 == 1) text += '\\';
    std::string body = "qvl_line() { " + std::string(static_cast<std::size_t>(number - 1), '\n') + text + "\n}";
    script_ += "command eval " + singleQuoted(body) + " && ";
    if (input) script_ += "printf '%s' " + singleQuoted(*input) + " | ";
    script_ += "qvl_line " + std::to_string(echoRequestFd) + ">&-\n";
  }
  // The shell stops itself; the launcher writes the output and continues it.
  void askForEcho(std::size_t index) {
    const std::string fd = std::to_string(echoRequestFd);
    script_ += "printf '%s\\n' " + std::to_string(index) + " >&" + fd + "; pwd -P >&" + fd + "; kill -STOP $$\n";
  }
  std::string take() { return std::move(script_); }

 private:
  std::string script_;
};

}  // namespace

std::string hostText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80) {
      out.push_back(c);
    } else {
      appendUtf8(out, cp437ToUnicode(code));
    }
  }
  return out;
}

TranslatedBatch translateBatch(const std::string& batchBytes, const std::string& defaultLaunchCode) {
  TranslatedBatch result;
  ScriptWriter out;
  bool echo = true;  // as DOS starts every batch

  const std::vector<std::string> lines = splitTextLines(batchBytes);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const int number = static_cast<int>(index) + 1;
    std::string raw = lines[index];
    std::erase(raw, '\0');  // the host shell cannot carry a NUL byte
    const auto [line, quiet] = batch::withoutPrefix(raw);
    const batch::LineKind kind = batch::kindOf(line);
    if (kind == batch::LineKind::nothing) continue;  // labels are never echoed
    result.lines.emplace_back(line);
    if (echo && !quiet) out.echoCommand(line);

    if (kind == batch::LineKind::relaunch) {
      const std::string_view code = batch::relaunchCodeOf(line).code;
      result.relaunchCode = code.empty() ? defaultLaunchCode : std::string(code);
      break;  // in DOS, a batch started from a batch does not come back
    }
    if (kind == batch::LineKind::remark) continue;
    if (kind == batch::LineKind::command) {
      out.run(line, number);
      continue;
    }
    EchoParts parts = splitRedirections(line.substr(4));
    EchoAction action = echoAction(parts.rest, echo);
    if (action.echo) echo = *action.echo;
    if (parts.output) {
      result.echoOutputs.push_back(
          {number, hostText(*parts.output), parts.append, action.text ? hostText(*action.text) + "\r\n" : ""});
      out.askForEcho(result.echoOutputs.size() - 1);
      if (parts.pipeline) out.run(*parts.pipeline, number, "");  // the output went to the file
    } else if (parts.pipeline) {
      out.run(*parts.pipeline, number, action.text ? hostText(*action.text) + "\n" : "");
    } else if (action.text) {
      out.print(*action.text);
    }
  }
  result.script = out.take();
  return result;
}

}  // namespace qv
