#pragma once
#include <optional>
#include <string_view>

namespace qv::batch {

// How a line of QVEXEC.BAT reads, as the launcher reads it when it runs the
// batch and as the translation must foresee when it writes typed text into
// it: one grammar for both.

bool isBlank(char c);
std::string_view trimLeft(std::string_view text);
std::string_view trimBoth(std::string_view text);
// The same word in either case.
bool sameWord(std::string_view a, std::string_view b);
// The line starts with the command word `word` (either case), followed by a
// blank or nothing.
bool startsWithWord(std::string_view line, std::string_view word);

// A line as it stands after its leading blanks and the echo prefix "@".
struct Prefixed {
  std::string_view line;
  bool quiet = false;  // it had the "@"
};
Prefixed withoutPrefix(std::string_view line);

// What a line (without its prefix) is to the launcher.
enum class LineKind {
  nothing,   // empty, blanks only, or a label
  remark,    // REM
  relaunch,  // QVL and a code: the batch ends and qv starts again
  echo,      // ECHO, which the launcher prints or writes to a file itself
  command,   // everything else: the host shell runs it
};
LineKind kindOf(std::string_view line);

// The code word of a QVL line, and where it starts in `line`; empty when the
// line names none.
struct RelaunchCode {
  std::string_view code;
  std::size_t at = 0;
};
RelaunchCode relaunchCodeOf(std::string_view line);

// Whether nothing of the line reaches the host shell: labels, empty lines,
// REM, QVL, and ECHO without a pipe, whose text and file the launcher writes.
bool launcherKeepsFromShell(std::string_view line);

}  // namespace qv::batch
