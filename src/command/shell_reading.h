#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A batch line that reaches the host shell holds the author's text and
// stretches a user typed (marked in `typed`, one mark a character). The line
// is read as the POSIX shell reads it, up to each typed stretch, and the
// stretch is written in the one form that stays a single literal there:
//   outside quotes        as typed when every character is plain, else '...'
//   in the author's "..." as typed, with a backslash before $ ` " and backslash
//   in the author's '...' as typed, each ' written '\''
// Inside $(...) it is always single-quoted, so that a typed word is never a
// reserved word there ("case" would move the closing parenthesis).
//
// Nothing is returned where the reading cannot be sure: typed text in or after
// the author's backquotes, $((...)), ${...} (other than ${name}), $'...' or
// $"...", a here-document, or "case" inside $(...); just after the author's $
// or an unescaped backslash; and in a line that leaves a quote or $( open.
//
// Characters before `from` are copied as they stand: the launcher keeps them
// from the shell (the text of an ECHO line before its pipe).
std::optional<std::string> shellLiteralLine(std::string_view line, const std::vector<bool>& typed,
                                            std::size_t from = 0);

// The same for a line that cmd.exe runs. Its only quote is "; a caret, a
// percent sign or an exclamation mark means something inside quotes too, so
// no form keeps all of cmd.exe's syntax literal: typed text holding any of
// " % ! ^ & | < > ( ) gives nothing. Other typed text stands as typed inside
// the author's quotes; outside them it is put in quotes when it holds a blank
// or one of cmd.exe's other separators (, ; =), and stands as typed otherwise.
std::optional<std::string> cmdLiteralLine(std::string_view line, const std::vector<bool>& typed, std::size_t from = 0);

// The text as one POSIX single-quoted word.
std::string singleQuoted(std::string_view text);

}  // namespace qv
