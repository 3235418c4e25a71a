#include "command/shell_reading.h"

#include <string_view>

namespace qv {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return isLetter(c) || c == '_'; }
bool isNameCharacter(char c) { return isNameStart(c) || isDigit(c); }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSpecialParameter(char c) { return std::string_view("@*#?-$!").find(c) != std::string_view::npos || isDigit(c); }

// Characters the shell reads as nothing but themselves, enough for names,
// paths and numbers: ../notes-2.txt, user@host, 50%, 1,5. A backslash is not
// one of them: the shell would take the character after it.
bool plainCharacter(char c) {
  if (isLetter(c) || isDigit(c)) return true;
  return std::string_view("._-/:+,@%").find(c) != std::string_view::npos;
}

std::string doubleQuotedBody(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '$' || c == '`' || c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string singleQuotedBody(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out;
}

// The shell's reading of one line, character by character, with the author's
// quotes and substitutions open at each point.
class LineReader {
 public:
  LineReader(std::string_view line, const std::vector<bool>& typed) : line_(line), typed_(typed) {}

  std::optional<std::string> read(std::size_t from) {
    out_.assign(line_.substr(0, from));
    bool anyTyped = false;
    for (std::size_t i = from; i < line_.size();) {
      if (!typedAt(i)) {
        if (!authorText(i)) return std::nullopt;
        continue;
      }
      std::size_t end = i;
      while (typedAt(end)) ++end;
      if (!typedText(i, end)) return std::nullopt;
      anyTyped = true;
      i = end;
    }
    // An open quote or substitution: the shell reads the typed text otherwise.
    if (anyTyped && open_.size() > 1) return std::nullopt;
    return std::move(out_);
  }

 private:
  enum class Frame { bare, doubleQuoted, singleQuoted, substitution };
  struct Open {
    Frame frame;
    int parentheses = 0;  // of a subshell inside a $(...)
  };
  // What the author's text just before the current character does to what follows.
  enum class Before { other, tilde, name };

  bool typedAt(std::size_t i) const { return i < line_.size() && i < typed_.size() && typed_[i]; }
  bool authorAt(std::size_t i, char c) const { return i < line_.size() && !typedAt(i) && line_[i] == c; }
  Frame frame() const { return open_.back().frame; }
  bool unquoted() const { return frame() == Frame::bare || frame() == Frame::substitution; }

  void take(std::size_t& i, std::size_t count) {
    out_.append(line_.substr(i, count));
    i += count;
  }

  // The author's word `word` starting at i, ended by a blank, ";" or the end.
  bool authorWordAt(std::size_t i, std::string_view word) const {
    for (std::size_t k = 0; k < word.size(); ++k)
      if (!authorAt(i + k, word[k])) return false;
    const std::size_t after = i + word.size();
    return after >= line_.size() || (!typedAt(after) && (isBlank(line_[after]) || line_[after] == ';'));
  }

  bool authorText(std::size_t& i) {
    switch (frame()) {
      case Frame::singleQuoted:
        if (line_[i] == '\'') open_.pop_back();
        take(i, 1);
        return true;
      case Frame::doubleQuoted: return inDoubleQuotes(i);
      default: return outsideQuotes(i);
    }
  }

  bool inDoubleQuotes(std::size_t& i) {
    before_ = Before::other;
    switch (line_[i]) {
      case '"':
        open_.pop_back();
        take(i, 1);
        return true;
      case '\\':
        if (typedAt(i + 1)) return false;
        take(i,
             i + 1 < line_.size() && std::string_view("$`\"\\").find(line_[i + 1]) != std::string_view::npos ? 2 : 1);
        return true;
      case '`':
        unsure_ = true;
        take(i, 1);
        return true;
      case '$': return dollar(i);
      default: take(i, 1); return true;
    }
  }

  bool outsideQuotes(std::size_t& i) {
    const char c = line_[i];
    if (comment_) {
      take(i, 1);
      return true;
    }
    if (wordStart_ && (authorWordAt(i, "[[") || (authorAt(i, '(') && authorAt(i + 1, '('))))
      unsure_ = true;  // bash evaluates what stands there as arithmetic
    if (wordStart_ && frame() == Frame::substitution && authorWordAt(i, "case"))
      unsure_ = true;  // its patterns' ")" would close the substitution for a reader that counts
    const bool wasWordStart = wordStart_;
    wordStart_ = false;
    before_ = Before::other;
    switch (c) {
      case '\\':
        if (typedAt(i + 1)) return false;
        take(i, i + 1 < line_.size() ? 2 : 1);
        return true;
      case '\'':
        open_.push_back({Frame::singleQuoted});
        take(i, 1);
        return true;
      case '"':
        open_.push_back({Frame::doubleQuoted});
        take(i, 1);
        return true;
      case '`':
        unsure_ = true;
        take(i, 1);
        return true;
      case '$': return dollar(i);
      case '#':
        comment_ = wasWordStart;
        take(i, 1);
        return true;
      case '~':
        before_ = Before::tilde;
        take(i, 1);
        return true;
      case '{':
        braceInWord_ = true;
        take(i, 1);
        return true;
      case '(':
        if (frame() == Frame::substitution) ++open_.back().parentheses;
        endOfWord();
        take(i, 1);
        return true;
      case ')':
        if (frame() == Frame::substitution) {
          if (open_.back().parentheses == 0) {
            open_.pop_back();
            take(i, 1);
            return true;  // the word goes on after $(...)
          }
          --open_.back().parentheses;
        }
        endOfWord();
        take(i, 1);
        return true;
      case '<':
        if (authorAt(i + 1, '<')) unsure_ = true;  // a here-document
        endOfWord();
        take(i, 1);
        return true;
      case ' ':
      case '\t':
      case ';':
      case '&':
      case '|':
      case '>':
        endOfWord();
        take(i, 1);
        return true;
      default: take(i, 1); return true;
    }
  }

  void endOfWord() {
    wordStart_ = true;
    braceInWord_ = false;
  }

  // The author's "$" at i, in or outside double quotes.
  bool dollar(std::size_t& i) {
    const std::size_t next = i + 1;
    if (typedAt(next)) return false;  // the typed text would name what is expanded
    if (next >= line_.size()) {
      take(i, 1);
      return true;
    }
    const char c = line_[next];
    if (c == '(') {
      if (authorAt(next + 1, '(')) unsure_ = true;  // arithmetic
      open_.push_back({Frame::substitution});
      take(i, 2);
      wordStart_ = true;
      braceInWord_ = false;
      return true;
    }
    if (c == '{') {
      std::size_t end = next + 1;
      if (end < line_.size() && !typedAt(end) && isSpecialParameter(line_[end])) {
        ++end;
      } else {
        while (end < line_.size() && !typedAt(end) && isNameCharacter(line_[end])) ++end;
      }
      if (end == next + 1 || !authorAt(end, '}')) unsure_ = true;  // ${x:-...} and the like
      take(i, authorAt(end, '}') ? end + 1 - i : 2);
      return true;
    }
    if ((c == '\'' || c == '"') && unquoted()) {
      unsure_ = true;  // bash's $'...' and $"..."
      take(i, 1);
      return true;
    }
    if (isNameStart(c)) {
      std::size_t end = next;
      while (end < line_.size() && !typedAt(end) && isNameCharacter(line_[end])) ++end;
      take(i, end - i);
      before_ = Before::name;
      return true;
    }
    take(i, isSpecialParameter(c) ? 2 : 1);
    return true;
  }

  bool typedText(std::size_t begin, std::size_t end) {
    if (unsure_) return false;
    const std::string_view run = line_.substr(begin, end - begin);
    if (comment_) {
      out_ += singleQuoted(run);  // never run; any form will do
      return true;
    }
    switch (frame()) {
      case Frame::singleQuoted: out_ += singleQuotedBody(run); break;
      case Frame::doubleQuoted:
        if (before_ == Before::name && isNameCharacter(run.front())) return false;  // "$x%1" would name another
        out_ += doubleQuotedBody(run);
        break;
      case Frame::bare:
        out_ += standsAsTyped(run, end) ? std::string(run) : singleQuoted(run);
        wordStart_ = false;
        break;
      case Frame::substitution:
        out_ += singleQuoted(run);
        wordStart_ = false;
        break;
    }
    before_ = Before::other;
    return true;
  }

  // Typed text outside quotes that can stand unquoted: plain characters only,
  // and nothing the author's text around it would make more of: a name after
  // "$name" or "~", a brace expansion, a file descriptor before "<" or ">", an
  // assignment before "=", a function before "(".
  bool standsAsTyped(std::string_view run, std::size_t end) const {
    for (char c : run)
      if (!plainCharacter(c)) return false;
    if (before_ != Before::other || braceInWord_) return false;
    if (end >= line_.size()) return true;
    const char after = line_[end];
    if ((after == '<' || after == '>') && isDigit(run.back())) return false;
    return after != '=' && after != '(';
  }

  std::string_view line_;
  const std::vector<bool>& typed_;
  std::string out_;
  std::vector<Open> open_{{Frame::bare}};
  bool wordStart_ = true;
  bool braceInWord_ = false;
  bool comment_ = false;
  bool unsure_ = false;  // what follows cannot be read for sure
  Before before_ = Before::other;
};

}  // namespace

std::string singleQuoted(std::string_view text) { return "'" + singleQuotedBody(text) + "'"; }

std::optional<std::string> shellLiteralLine(std::string_view line, const std::vector<bool>& typed, std::size_t from) {
  return LineReader(line, typed).read(from);
}

}  // namespace qv
