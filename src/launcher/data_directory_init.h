#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "launcher/launch_options.h"
#include "launcher/launcher_environment.h"

namespace qv {

// The first user file: record 0 the anonymous user in the current-user slot,
// record 1 the first administrator ("ADMINISTRATOR", level 99) with `password`
// as it is stored (upper case). 374 bytes.
std::string initialUserFile(const std::string& password);

// The folder of supplied files: QV_DATA, else data/ beside qvl, ../data, or
// ../share/quorvantellis. Empty when none exists.
std::string findSuppliedFiles(const LauncherEnvironment& env);

// qvl --init DIR: a new data directory with the supplied files, a first menu
// page (or, with --demo, the demonstration menus) and a user file. It never
// overwrites: DIR must be new or empty, and ends up the user's alone (0700).
//
// A kill must not leave a directory nobody can use: every file is written
// under a temporary name, flushed and renamed into place, QV.USR last, and
// while the directory is built it holds the mark initMarkName. A directory
// holding the mark, no QV.USR and nothing but what --init writes is what a
// killed --init left, and the next --init takes it up again.
inline constexpr const char* initMarkName = "QVINIT.$$$";

class DataDirectoryInit {
 public:
  DataDirectoryInit(const LauncherEnvironment& env, std::ostream& out, std::ostream& errors);

  // `terminal` is where the password is asked (a file descriptor, -1 for none).
  // Returns the exit status.
  int run(const LaunchOptions& options, int terminal);

 private:
  bool prepareDirectory(const std::string& directory, bool& created);
  // The names of `directory` are what a killed --init left beside its mark.
  bool leftByInit(const std::string& directory, const std::vector<std::string>& names, const std::string& supplied);
  bool writeMark(const std::string& directory);
  bool copySuppliedFiles(const std::string& from, const std::string& to, bool demo, int& copied);
  bool writeFirstPage(const std::string& directory);
  bool writeNewFile(const std::string& path, const std::string& bytes, unsigned mode);
  void undo(const std::string& directory, bool created);
  bool fail(const std::string& message);

  LauncherEnvironment env_;
  std::ostream& out_;
  std::ostream& errors_;
  std::vector<std::string> written_;  // files made so far, for undo
};

}  // namespace qv
