#include "launcher/batch_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "command/batch_file.h"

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

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool writeAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Everything the script has written to the request pipe so far.
std::string drain(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace

void writeEchoOutput(const EchoOutput& output, const std::string& directory, ErrorOutput errors) {
  auto report = [&](std::string_view what, int error) {
    errors << batchFileName << ": " << output.line << ": " << what << output.file << ": " << std::strerror(error)
           << "\n";
  };
  if (output.file.empty()) {
    errors << batchFileName << ": " << output.line << ": " << texts.noFile << "\n";
    return;
  }
  std::string device = upper(output.file);
  if (device.back() == ':') device.pop_back();
  if (device == "NUL") return;
  if (device == "CON") {
    writeAll(STDOUT_FILENO, output.bytes);
    return;
  }
  if (output.file.front() != '/' && directory.empty()) {
    report(texts.cannotCreate, ENOENT);
    return;
  }
  const std::string path = output.file.front() == '/' ? output.file : directory + "/" + output.file;
  // Opened as the shell would open it for > or >>, but here: the name is taken
  // as it stands, and a Ctrl-C ends a wait on a FIFO.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (output.append ? O_APPEND : O_TRUNC);
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    report(texts.cannotCreate, errno);
    return;
  }
  bool written = writeAll(fd, output.bytes);
  int error = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) report(texts.cannotWrite, error);
}

bool runBatch(const TranslatedBatch& batch, const BatchShell& shell, ChildEnd& end, ErrorOutput errors,
              const std::function<void()>& whileRunning) {
  int request[2];
  if (::pipe2(request, O_CLOEXEC) != 0 || ::fcntl(request[0], F_SETFL, O_NONBLOCK) != 0) {
    errors << texts.cannotAsk << std::strerror(errno) << "\n";
    return false;
  }
  // The script stops itself after each request; a stop without one (Ctrl-Z,
  // a line of the batch) only continues it.
  auto answer = [&] {
    std::string asked = drain(request[0]);
    std::string::size_type newline = asked.find('\n');
    if (newline == std::string::npos || newline == 0) return;
    std::size_t index = 0;
    for (std::size_t i = 0; i < newline; ++i) {
      if (asked[i] < '0' || asked[i] > '9') return;
      index = index * 10 + static_cast<std::size_t>(asked[i] - '0');
    }
    if (index >= batch.echoOutputs.size()) return;
    std::string directory = asked.substr(newline + 1);
    if (!directory.empty() && directory.back() == '\n') directory.pop_back();
    writeEchoOutput(batch.echoOutputs[index], directory, errors);
  };
  ChildSpec child{
      shell.program, {"sh", "-c", batch.script, batchFileName}, shell.directory, 0, shell.environment, request[1],
      echoRequestFd};
  child.whileRunning = whileRunning;
  std::string error;
  bool started = runChild(child, end, error, answer);
  ::close(request[0]);
  ::close(request[1]);
  if (!started) errors << texts.cannotStart << shell.program << ": " << error << "\n";
  return started;
}

}  // namespace qv
