/*
 * Starts a host program, waits for it, and turns a failed start into a DOS error code and a line
 * of text. run builds the arguments, writes the audit record, hands over the terminal, checks the
 * path, then forks and execs. The text stays in failure_ until holdOutput passes it to the console
 * and clears it, so holdOutput belongs after run.
 */
#include "platform/posix/host_programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/child_signals.h"

namespace qv {

// A run of blanks makes no empty words, and quotes are ordinary characters: "my file" in quotes
// still becomes two words, each keeping its quote.
std::vector<std::string> splitCommandTail(const std::string& tail) {
  std::vector<std::string> words;
  std::string word;
  for (char c : tail) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

namespace {

DosError dosErrorFor(int error) {
  switch (error) {
    case ENOENT: return dos::fileNotFound;
    case ENOTDIR: return dos::pathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return dos::accessDenied;
    case ENOMEM:
    case E2BIG: return dos::insufficientMemory;
    default: return dos::generalFailure;
  }
}

}  // namespace

DosError HostPrograms::run(const std::string& path, const std::string& commandTail) {
  failure_.clear();
  if (path.empty()) return dos::fileNotFound;
  std::vector<std::string> args{path};
  // "/C dir" becomes "-c" and "dir", the text from position 3 on staying one argument for the
  // shell to split. "/C" alone gives an empty command, and "/Cdir" is split as an ordinary tail.
  if (commandTail.size() >= 2 && commandTail[0] == '/' && (commandTail[1] == 'C' || commandTail[1] == 'c') &&
      (commandTail.size() == 2 || commandTail[2] == ' ')) {
    args.push_back("-c");
    args.push_back(commandTail.size() > 3 ? commandTail.substr(3) : std::string());
  } else {
    for (std::string& word : splitCommandTail(commandTail)) args.push_back(word);
  }
  auto failed = [&](int error) {
    failure_ = path + ": " + std::strerror(error);
    return dosErrorFor(error);
  };
  // Nothing runs unrecorded. A program that cannot start gets the terminal all
  // the same: why it failed shows where its output would have.
  const bool recorded =
      audit_.record(AuditEvent::program, {{"command", commandTail.empty() ? path : path + " " + commandTail}});
  console_.handOver();
  if (!recorded) {
    failure_ = path + ": not run, since the audit record cannot be written";
    return dos::accessDenied;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return failed(errno);
  // A directory usually has its execute bit set and would pass the access check below.
  if (S_ISDIR(st.st_mode)) return failed(EISDIR);
  if (::access(path.c_str(), X_OK) != 0) return failed(errno);

  // The child tells through this pipe why exec failed; it closes unwritten when exec works.
  int report[2];
  // O_CLOEXEC is what makes a successful exec close the child's writing end.
  if (::pipe2(report, O_CLOEXEC) != 0) return failed(errno);
  pid_t child = ::fork();
  if (child == 0) {
    defaultSignalsForChild();
    // These pointers refer to the strings in `args`, which must stay unchanged until execv; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    int error = errno;
    [[maybe_unused]] ssize_t n = ::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  DosError result = dos::ok;
  if (child < 0) {
    result = failed(errno);
  } else {
    int error = 0;
    ssize_t n;
    // Returns 0 bytes once exec has worked, or a whole int holding errno. The parent's own writing
    // end must be closed first, or the end of the pipe would never come.
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
    ::close(report[0]);
    // A hang-up meanwhile reaches the program and ends the run.
    console_.waitForProgram(child);
    // Only a failed start changes the result; how the program itself ended is not reported.
    if (n == static_cast<ssize_t>(sizeof error)) result = failed(error);
    return result;
  }
  ::close(report[0]);
  return result;
}

void HostPrograms::holdOutput(const std::string& prompt) {
  console_.holdOutput(failure_, prompt);
  failure_.clear();
}

}  // namespace qv
