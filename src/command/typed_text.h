#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "command/variables.h"

namespace qv {

// Text a user typed at a prompt, on its way into a batch line that the
// launcher hands to the host shell (/bin/sh). It must never become shell
// syntax there: no commands, redirections, substitutions or words of its own.

// The batch line for a substituted plain line. A line the launcher only prints
// keeps the typed text as it is; otherwise each stretch of typed text that
// holds more than letters, digits and ordinary file-name characters becomes
// one single-quoted word. Nothing when that cannot be done within a batch line
// (it would be longer than 80 characters) or at all (a line break or another
// control character in typed text would split or end the batch).
std::optional<std::string> batchLineFor(const SubstitutedLine& line);

// Whether the launcher keeps the batch line from the host shell: it skips
// labels and empty lines, prints REM and ECHO text itself (but runs a
// redirected ECHO through the shell) and reads a QVL line's code.
bool launcherKeepsFromShell(std::string_view line);

// The text as one POSIX single-quoted word.
std::string singleQuoted(std::string_view text);

}  // namespace qv
