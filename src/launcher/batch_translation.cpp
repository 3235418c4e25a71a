#include "launcher/batch_translation.h"

#include <cstdint>

#include "platform/cp437.h"
#include "platform/text_file.h"

namespace qv {

namespace {

struct Texts {
  std::string_view echoIsOn = "ECHO is on";
  std::string_view echoIsOff = "ECHO is off";
};
constexpr Texts texts;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trimBoth(std::string_view s) {
  s = trimLeft(s);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// The line starts with the command word `word`, followed by a blank or nothing.
bool startsWithWord(std::string_view line, std::string_view word) {
  return line.size() >= word.size() && sameWord(line.substr(0, word.size()), word) &&
         (line.size() == word.size() || isBlank(line[word.size()]));
}

class ScriptWriter {
 public:
  void print(std::string_view text) { script_ += "printf '%s\\n' " + shellQuoted(hostText(text)) + "\n"; }
  // DOS shows the prompt and the command before running it.
  void echoCommand(std::string_view line) {
    script_ += "printf '%s>%s\\n' \"$PWD\" " + shellQuoted(hostText(line)) + "\n";
  }
  // `command` keeps a syntax error in one line from ending the whole batch.
  void run(std::string_view line) { script_ += "command eval " + shellQuoted(hostText(line)) + "\n"; }
  std::string take() { return std::move(script_); }

 private:
  std::string script_;
};

}  // namespace

std::string shellQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  out += "'";
  return out;
}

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

  for (std::string raw : splitTextLines(batchBytes)) {
    std::erase(raw, '\0');  // the host shell cannot carry a NUL byte
    std::string_view line = trimLeft(raw);
    bool quiet = false;
    if (!line.empty() && line.front() == '@') {
      quiet = true;
      line = trimLeft(line.substr(1));
    }
    if (trimBoth(line).empty() || line.front() == ':') continue;  // labels are never echoed
    const bool shown = echo && !quiet;

    if (startsWithWord(line, "QVL")) {
      if (shown) out.echoCommand(line);
      std::string_view rest = trimLeft(line.substr(3));
      std::string_view code = rest.substr(0, std::min(rest.size(), rest.find_first_of(" \t")));
      result.relaunchCode = code.empty() ? defaultLaunchCode : std::string(code);
      break;  // in DOS, a batch started from a batch does not come back
    }
    if (startsWithWord(line, "REM")) {
      if (shown) out.echoCommand(line);
      continue;
    }
    if (line.size() >= 4 && sameWord(line.substr(0, 4), "ECHO")) {
      std::string_view rest = line.substr(4);
      if (trimBoth(rest).empty()) {
        if (shown) out.echoCommand(line);
        out.print(echo ? texts.echoIsOn : texts.echoIsOff);
        continue;
      }
      if (rest.front() == '.') {
        if (shown) out.echoCommand(line);
        out.print(rest.substr(1));
        continue;
      }
      if (isBlank(rest.front())) {
        std::string_view text = rest.substr(1);
        if (shown) out.echoCommand(line);
        if (sameWord(trimBoth(text), "OFF")) {
          echo = false;
        } else if (sameWord(trimBoth(text), "ON")) {
          echo = true;
        } else if (text.find_first_of("<>|") != std::string_view::npos) {
          // A redirected ECHO (ECHO done >> LOG) writes to its file or pipe as in
          // DOS; the host shell does the redirection.
          out.run("echo" + std::string(rest));
        } else {
          out.print(text);
        }
        continue;
      }
      // "ECHOX" is a command of its own.
    }
    if (shown) out.echoCommand(line);
    out.run(line);
  }
  result.script = out.take();
  return result;
}

}  // namespace qv
