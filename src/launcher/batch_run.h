#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "launcher/batch_translation.h"
#include "launcher/error_output.h"
#include "platform/child_process.h"

namespace qv {

struct BatchShell {
  std::string program = "/bin/sh";
  std::string directory;                                         // where the batch starts
  std::vector<std::pair<std::string, std::string>> environment;  // set for the batch's programs
};

// Runs a translated batch in one host shell. The script goes to the shell as
// its command string, under the name QVEXEC.BAT (the shell's messages then
// name the user's batch and its line), so there is no file of ours
// that a kill could leave behind; the redirected ECHO lines are written here
// when the script asks. Returns false, with the reason on `errors`, when the
// shell could not be started. `whileRunning` is called once the shell runs.
bool runBatch(const TranslatedBatch& batch, const BatchShell& shell, ChildEnd& end, ErrorOutput errors,
              const std::function<void()>& whileRunning = {});

// Writes one redirected ECHO's output, its file taken relative to `directory`.
// NUL takes it and keeps nothing, CON is our own output, as in DOS. A failure is
// reported as the shell reports its own: "QVEXEC.BAT: 3: cannot create ...".
void writeEchoOutput(const EchoOutput& output, const std::string& directory, ErrorOutput errors);

}  // namespace qv
