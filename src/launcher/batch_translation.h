#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What a redirected ECHO line (ECHO text > FILE, ECHO text >> FILE) writes. The
// launcher writes it itself, so that nothing of the line reaches a shell.
struct EchoOutput {
  int line = 0;      // in QVEXEC.BAT, for messages
  std::string file;  // as the line names it, relative to the batch's directory
  bool append = false;
  std::string bytes;  // the text ended by CR LF; nothing for ECHO OFF > FILE
};

// QVEXEC.BAT turned into one script for the host shell.
struct TranslatedBatch {
  std::string script;
  // The code of the first "QVL code" line; the script stops before it.
  std::optional<std::string> relaunchCode;
  // The script asks for these by number while it runs (see BatchRun).
  std::vector<EchoOutput> echoOutputs;
  // The batch's lines that the script carries out, the QVL line included, as
  // the batch writes them (code page 437, without "@"); blank lines and labels
  // are left out. These go to the audit record.
  std::vector<std::string> lines;
};

// The descriptor on which the script asks for a redirected ECHO: it writes the
// output's number and its working directory, one line each, then stops itself.
inline constexpr int echoRequestFd = 9;

// Each plain line runs as a host shell command, in one shell, so that a cd or a
// variable holds on the next line, and a line the shell cannot parse or run is
// reported under QVEXEC.BAT and its line number. Everything the launcher prints
// itself (ECHO text, echoed commands) goes out as quoted data and can never
// run. A "QVL" line without a code relaunches with `defaultLaunchCode`.
TranslatedBatch translateBatch(const std::string& batchBytes, const std::string& defaultLaunchCode);

// Code-page-437 bytes for the host: characters above 7Fh become UTF-8; the
// control range is left as it is, since DOS sent it to the console as such.
std::string hostText(std::string_view cp437);

}  // namespace qv
