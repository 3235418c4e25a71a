/*
 * Runs a translated batch in a shell and carries out its redirected ECHO lines on the shell's
 * behalf. runBatch gives the shell a pipe; for each such line the script writes an output number
 * and its working directory there and stops itself. The `answer` callback then reads the request,
 * looks the number up in the batch's echoOutputs and passes that entry to writeEchoOutput.
 */
#include "launcher/batch_run.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "command/batch_file.h"
#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/write_all.h"

namespace qv {

namespace {

struct Texts {
  std::string_view cannotStart = "qvl: cannot start ";
  std::string_view cannotAsk = "qvl: cannot run the batch: ";
  std::string_view cannotCreate = "cannot create ";
  std::string_view cannotWrite = "cannot write ";
  std::string_view noFile = "the redirection names no file";
};
constexpr Texts texts;

constexpr int standardOutput = 1;

}  // namespace

void writeEchoOutput(const EchoOutput& output, const std::string& directory, ErrorOutput errors) {
  auto report = [&](std::string_view what, const std::string& why) {
    errors << batchFileName << ": " << output.line << ": " << what << output.file << ": " << why << "\n";
  };
  if (output.file.empty()) {
    errors << batchFileName << ": " << output.line << ": " << texts.noFile << "\n";
    return;
  }
  std::string device = upperCase(output.file);
  // "CON:" and "NUL:" name the devices as well as "CON" and "NUL" do; back() is valid because an
  // empty name has returned above.
  if (device.back() == ':') device.pop_back();
  if (device == "NUL") return;
  if (device == "CON") {
    writeAll(standardOutput, output.bytes);
    return;
  }
  // With no directory known, a relative name would turn into "/name" and land in the root
  // directory, so it is reported as not found.
  if (output.file.front() != '/' && directory.empty()) {
    report(texts.cannotCreate, std::strerror(ENOENT));
    return;
  }
  const std::string path = output.file.front() == '/' ? output.file : directory + "/" + output.file;
  // Opened as the shell would open it for > or >>, but here: the name is taken
  // as it stands, and a Ctrl-C ends a wait on a FIFO.
  std::string error;
  switch (writeRedirected(path, output.append, output.bytes, error)) {
    case RedirectFailure::none: break;
    case RedirectFailure::create: report(texts.cannotCreate, error); break;
    case RedirectFailure::write: report(texts.cannotWrite, error); break;
  }
}

bool runBatch(const TranslatedBatch& batch, const BatchShell& shell, ChildEnd& end, ErrorOutput errors,
              const std::function<void()>& whileRunning) {
  // Made before the shell, which gets the write end as descriptor echoRequestFd.
  RequestPipe request;
  if (!request.problem().empty()) {
    errors << texts.cannotAsk << request.problem() << "\n";
    return false;
  }
  // The script stops itself after each request; a stop without one (Ctrl-Z,
  // a line of the batch) only continues it.
  auto answer = [&] {
    // A request such as "2\n/home/work\n" gives index 2 and the directory "/home/work".
    std::string asked = request.drain();
    std::string::size_type newline = asked.find('\n');
    if (newline == std::string::npos || newline == 0) return;
    std::size_t index = 0;
    for (std::size_t i = 0; i < newline; ++i) {
      if (asked[i] < '0' || asked[i] > '9') return;
      index = index * 10 + static_cast<std::size_t>(asked[i] - '0');
    }
    // A number without an entry is ignored instead of being used as an index.
    if (index >= batch.echoOutputs.size()) return;
    std::string directory = asked.substr(newline + 1);
    // Drops just the line end that pwd adds, so a line break within the directory's own name
    // survives.
    if (!directory.empty() && directory.back() == '\n') directory.pop_back();
    writeEchoOutput(batch.echoOutputs[index], directory, errors);
  };
  // With -c, the argument after the script becomes the shell's $0, which is how batchFileName gets
  // into its messages.
  ChildSpec child{shell.program,     {"sh", "-c", batch.script, batchFileName},
                  shell.directory,   0,
                  shell.environment, request.writeEnd(),
                  echoRequestFd};
  child.whileRunning = whileRunning;
  std::string error;
  // False means the shell did not start; how a started batch ended goes to the caller in `end`.
  bool started = runChild(child, end, error, answer);
  if (!started) errors << texts.cannotStart << shell.program << ": " << error << "\n";
  return started;
}

}  // namespace qv
