#pragma once
#include <string>

#include "platform/disk.h"
#include "platform/dos.h"

namespace qv {

inline constexpr const char* batchFileName = "QVEXEC.BAT";

// QVEXEC.BAT while one translation writes it. Lines are gathered and written
// in one go when the translation finishes. A file that failed to be created is
// never written to; a write that failed marks the batch as broken, so that the
// launcher is never handed half of what the command string asked for.
class BatchFile {
 public:
  BatchFile(Disk& disk, Dos& dos) : disk_(disk), dos_(dos) {}

  // Creates it empty, replacing any old one.
  DosError create();
  // Writes prefix + text + CR LF. `sourceLine` is the command line that decides
  // the echo prefix: "@" on DOS 3.30 and later, none for a ":" label.
  void writeLine(const std::string& sourceLine, const std::string& text);
  // Closes it; removes it when `keep` is false or when anything failed.
  void finish(bool keep);
  // Closes and removes it at once (the run-now codes).
  void discard();

  bool usable() const { return open_ && !failed_; }
  bool failed() const { return failed_ || createError_ != dos::ok; }
  DosError createError() const { return createError_; }

  std::string echoPrefix(const std::string& sourceLine);

 private:
  Disk& disk_;
  Dos& dos_;
  FileHandle handle_;
  std::string pending_;
  bool open_ = false;
  bool failed_ = false;
  DosError createError_ = dos::ok;
};

}  // namespace qv
