#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "command/variables.h"

namespace qv {

// Text a user typed at a prompt, on its way into a batch line that the
// launcher hands to the host shell (/bin/sh). It must never become shell
// syntax there: no commands, redirections, substitutions or words of its own.

struct GuardedLine {
  std::optional<std::string> text;  // nothing when the line cannot be written
  int refusal = 0;                  // then the number of the message that says why
};

// The batch line for a substituted plain line. A line the launcher only prints
// (or writes to a file) keeps the typed text as it is, and so does the text of
// an ECHO line before the author's "|"; the rest of a line reaches the shell
// with each stretch of typed text in the form that stays one literal where it
// stands (shellLiteralLine). Refused: a line where the shell's reading cannot
// be sure; a QVL line whose mode letter was typed or is X, since typed text
// never picks an option that runs without its checks; a line that would pass
// 80 characters so; an ECHO line into whose text a "<", ">" or "|" was typed,
// since the launcher reads those as DOS does, quotes or not; a line break or
// another control character in typed text, which would split or end the batch.
GuardedLine batchLineFor(const SubstitutedLine& line);

}  // namespace qv
