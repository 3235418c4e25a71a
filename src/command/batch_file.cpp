/*
 * Gathers batch lines in memory and writes them with a single disk call in finish(). create() has
 * to come first, since writeLine drops its text while no file is open. finish() closes the file
 * before erasing one that is unwanted or broken.
 */
#include "command/batch_file.h"

namespace qv {

DosError BatchFile::create() {
  failed_ = false;
  open_ = false;
  pending_.clear();
  createError_ = disk_.create(batchFileName, handle_);
  open_ = createError_ == dos::ok;
  return createError_;
}

std::string BatchFile::echoPrefix(const std::string& sourceLine) {
  if (!sourceLine.empty() && sourceLine[0] == ':') return "";
  DosVersionNumber v = dos_.version();
  // DOS 3.30 gives 330 and gets the prefix; 3.20 gives 320 and does not.
  return v.major * 100 + v.minor >= 330 ? "@" : "";
}

void BatchFile::writeLine(const std::string& sourceLine, const std::string& text) {
  if (!usable()) return;
  pending_ += echoPrefix(sourceLine);
  pending_ += text;
  pending_ += "\r\n";
}

void BatchFile::finish(bool keep) {
  if (open_) {
    if (keep && !pending_.empty() &&
        disk_.write(handle_, pending_.data(), static_cast<std::uint32_t>(pending_.size())) != dos::ok)
      failed_ = true;
    pending_.clear();
    if (disk_.close(handle_) != dos::ok) failed_ = true;
    open_ = false;
    if (!keep || failed_) disk_.erase(batchFileName);
  }
}

// A later finish() does nothing, because open_ is already false.
void BatchFile::discard() {
  pending_.clear();
  if (open_) {
    disk_.close(handle_);
    open_ = false;
  }
  disk_.erase(batchFileName);
}

}  // namespace qv
