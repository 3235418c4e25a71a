#pragma once
// Batch lines run the way the launcher runs them (its translation of the
// batch, then a real shell), with a PATH that holds only one program: `rec`,
// which records the arguments it was given. Every other command a line could
// start is missing, so anything the line runs besides `rec` shows as an
// error on the shell's output; builtins that print show there too.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/batch_translation.h"
#include "platform/testing/scripted_machine.h"

namespace qv::testing {

// The shells a batch line must hold in: the host's /bin/sh and the two that
// stand behind it on most systems.
inline const std::vector<std::string>& batchShells() {
  static const std::vector<std::string> shells = {"/bin/sh", "/bin/dash", "/bin/bash"};
  return shells;
}

class ShellStandIns {
 public:
  ShellStandIns() {
    ::mkdir(dir_.file("bin").c_str(), 0755);
    // One line of the record per call: the count, then each argument in brackets.
    dir_.write(
        "bin/rec",
        "#!/bin/sh\n"
        "{ printf '%s:' \"$#\"; for a in \"$@\"; do printf '[%s]' \"$a\"; done; printf '\\n'; } >> \"$REC_OUT\"\n");
    ::chmod(dir_.file("bin/rec").c_str(), 0755);
  }

  // What one batch line did in one shell.
  struct Outcome {
    std::string calls;   // rec's record: "1:[value]\n" for one call with one argument
    std::string output;  // everything the shell and the line printed
  };

  // Runs each line as the only plain line of its own stretch of one batch.
  std::vector<Outcome> run(const std::vector<std::string>& lines, const std::string& shell) const {
    std::string batch;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      batch += "@export REC_OUT=" + dir_.path() + "/calls." + std::to_string(i) + "\r\n";
      batch += "@printf '\\n<%s>\\n' " + std::to_string(i) + "\r\n";
      batch += "@" + lines[i] + "\r\n";
    }
    batch += "@printf '\\n<%s>\\n' end\r\n";
    dir_.write("script.sh", translateBatch(batch, "~011101").script);
    std::remove(dir_.file("printed.txt").c_str());
    for (std::size_t i = 0; i < lines.size(); ++i) std::remove(dir_.file("calls." + std::to_string(i)).c_str());
    const std::string command = "cd '" + dir_.path() + "' && env -i PATH='" + dir_.path() + "/bin' " + shell +
                                " script.sh > printed.txt 2>&1 < /dev/null";
    // What the shell printed tells; its status does not.
    [[maybe_unused]] const int status = std::system(command.c_str());
    const std::string printed = dir_.read("printed.txt");
    std::vector<Outcome> out(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      out[i].calls = dir_.exists("calls." + std::to_string(i)) ? dir_.read("calls." + std::to_string(i)) : "";
      const std::string from = "\n<" + std::to_string(i) + ">\n";
      const std::string to = "\n<" + (i + 1 < lines.size() ? std::to_string(i + 1) : std::string("end")) + ">\n";
      const std::size_t begin = printed.find(from);
      const std::size_t end = printed.find(to);
      out[i].output = begin == std::string::npos || end == std::string::npos || end < begin
                          ? "<the batch did not get this far>\n" + printed
                          : printed.substr(begin + from.size(), end - begin - from.size());
    }
    return out;
  }

  // rec's record of one call with exactly these arguments (code page 437,
  // which reach the host in its own encoding).
  static std::string callWith(const std::vector<std::string>& arguments) {
    std::string record = std::to_string(arguments.size()) + ":";
    for (const std::string& a : arguments) record += "[" + hostText(a) + "]";
    return record + "\n";
  }

 private:
  TemporaryDirectory dir_;
};

}  // namespace qv::testing
