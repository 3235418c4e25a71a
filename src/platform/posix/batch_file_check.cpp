/*
 * Reads a batch file into memory once its descriptor has shown a regular file of the right owner,
 * mode and size. Checks and reads share that one descriptor, so putting another file at the path
 * in between changes nothing. A missing file gives the default CheckedBatch; other failures come
 * back as refused, with a text that names the path.
 */
#include "platform/batch_file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace qv {

namespace {

struct Texts {
  std::string_view symlink = " is a symbolic link; it is not run";
  std::string_view notRegular = " is not a regular file; it is not run";
  std::string_view wrongOwner = " belongs to another user; it is not run";
  std::string_view writable = " may be written by the group or others; it is not run";
  std::string_view tooLarge = " is too large for a batch file; it is not run";
  std::string_view cannotRead = "cannot read ";
};
constexpr Texts texts;

// Far beyond what a command string can expand to.
constexpr off_t largestBatch = 1 << 20;

CheckedBatch refuse(std::string problem) {
  CheckedBatch file;
  file.state = BatchFileState::refused;
  file.problem = std::move(problem);
  return file;
}

}  // namespace

CheckedBatch readBatchFile(const std::string& path, unsigned owner) {
  // O_NONBLOCK: a FIFO planted in the file's place must not hang us at open.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return CheckedBatch{};
    // With O_NOFOLLOW a link as the last part of the path fails with ELOOP; links among its
    // directories are still followed.
    if (errno == ELOOP) return refuse(path + std::string(texts.symlink));
    return refuse(std::string(texts.cannotRead) + path + ": " + std::strerror(errno));
  }
  struct stat st;
  CheckedBatch result;
  if (::fstat(fd, &st) != 0) {
    result = refuse(std::string(texts.cannotRead) + path + ": " + std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    result = refuse(path + std::string(texts.notRegular));
  } else if (st.st_uid != owner) {
    result = refuse(path + std::string(texts.wrongOwner));
  } else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    // Mode 0644 gets past this test, 0664 and 0646 do not.
    result = refuse(path + std::string(texts.writable));
  } else if (st.st_size > largestBatch) {
    result = refuse(path + std::string(texts.tooLarge));
  } else {
    result.state = BatchFileState::ready;
    char buffer[8192];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // The refusal replaces the whole result, so bytes already read go with it.
        result = refuse(std::string(texts.cannotRead) + path + ": " + std::strerror(errno));
        break;
      }
      if (n == 0) break;
      result.bytes.append(buffer, static_cast<std::size_t>(n));
      // The file can grow after fstat, so what was read is counted too: 1048576 bytes pass, one
      // more is refused.
      if (static_cast<off_t>(result.bytes.size()) > largestBatch) {
        result = refuse(path + std::string(texts.tooLarge));
        break;
      }
    }
  }
  ::close(fd);
  return result;
}

}  // namespace qv
