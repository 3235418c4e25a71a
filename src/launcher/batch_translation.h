#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// QVEXEC.BAT turned into one script for the host shell.
struct TranslatedBatch {
  std::string script;
  // The code of the first "QVL code" line; the script stops before it.
  std::optional<std::string> relaunchCode;
};

// Each plain line runs as a host shell command, in one shell, so that a cd or a
// variable holds on the next line. Everything the launcher prints itself (ECHO
// text, echoed commands) goes out as quoted data and can never run. A "QVL"
// line without a code relaunches with `defaultLaunchCode`.
TranslatedBatch translateBatch(const std::string& batchBytes, const std::string& defaultLaunchCode);

// The text as one single-quoted shell word.
std::string shellQuoted(std::string_view text);

// Code-page-437 bytes for the host: characters above 7Fh become UTF-8; the
// control range is left as it is, since DOS sent it to the console as such.
std::string hostText(std::string_view cp437);

}  // namespace qv
