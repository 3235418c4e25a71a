/*
 * Wraps POSIX calls for checking, removing, creating, writing and reading host files, turning a
 * failure into a return value and, where the caller passes an error string, the host's text for
 * errno. Nothing is remembered between calls. Three writers differ in how they treat the target:
 * writeFlushedFile overwrites it in place and syncs, writeNewFile completes a copy before giving
 * it the final name, and writeRedirected writes through whatever the path names. A descriptor from
 * openToRead belongs to the caller, who passes it to readSome and ends with closeDescriptor.
 */
#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/write_all.h"

namespace qv {

namespace {

std::string reason(int error) { return std::strerror(error); }

}  // namespace

std::optional<std::string> realPath(const std::string& path) {
  // With a null buffer realpath allocates the result itself, so it must be freed once copied. A
  // path with a missing component gives nullopt.
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string resolved = real;
  ::free(real);
  return resolved;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isRunnableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Uses lstat, so a symbolic link is judged as a link and refused even when it leads to a regular
// file of ours; isRegularFile follows it.
bool isOwnRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool removeFile(const std::string& path, std::string& error) {
  // A file that is already gone counts as removed and leaves `error` untouched.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  error = reason(errno);
  return false;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

void removeDirectory(const std::string& path) { ::rmdir(path.c_str()); }

bool syncDirectory(const std::string& path) {
  // Syncing a file does not by itself make its directory entry durable; that takes an fsync of the
  // directory.
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool makePrivateDirectory(const std::string& path, std::string& error) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  error = reason(errno);
  return false;
}

TakenDirectory takeDirectory(const std::string& path, std::string& error) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return TakenDirectory::unreadable;
  if (st.st_uid != ::geteuid()) {
    // Only root can take over another user's directory, and it does so before the chmod closes it
    // to others.
    if (::geteuid() != 0 || ::chown(path.c_str(), 0, ::getegid()) != 0) return TakenDirectory::otherOwner;
  }
  if (::chmod(path.c_str(), 0700) != 0) {
    error = reason(errno);
    return TakenDirectory::failed;
  }
  return TakenDirectory::taken;
}

bool writeFlushedFile(const std::string& path, std::string_view text, bool& opened, std::string& error) {
  // O_NOFOLLOW makes a link as the last component fail. The 0600 applies only to a file created
  // here; an existing one keeps its mode.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  opened = fd >= 0;
  if (fd < 0) {
    error = reason(errno);
    return false;
  }
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  ::close(fd);
  if (!ok) error = reason(savedErrno);
  return ok;
}

// `path` receives either the whole content or nothing: the bytes go to `copy` and are synced
// before link gives them the final name. link refuses a name in use, where rename would replace
// it. Both names must lie on one file system. A mode of 0600 has no bits in 077 and is set
// exactly, while 0644 stays subject to the umask.
bool writeNewFile(const std::string& path, const std::string& copy, const std::string& bytes, unsigned mode,
                  std::string& error) {
  ::unlink(copy.c_str());
  int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    error = reason(errno);
    return false;
  }
  // The mode exactly, whatever the umask says, for a file closed to others.
  bool ok = (mode & 077) != 0 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (ok) ok = ::fsync(fd) == 0;
  int savedErrno = errno;
  if (::close(fd) != 0) ok = false;
  if (ok && ::link(copy.c_str(), path.c_str()) != 0) {
    // A file system without hard links: nothing stands there, the caller checked.
    savedErrno = errno;
    // rename would replace an existing file, so it is tried only after access finds the name free.
    ok = savedErrno != EEXIST && ::access(path.c_str(), F_OK) != 0 && ::rename(copy.c_str(), path.c_str()) == 0;
    if (!ok && savedErrno != EEXIST) savedErrno = errno;
  }
  ::unlink(copy.c_str());
  if (!ok) error = reason(savedErrno);
  return ok;
}

RedirectFailure writeRedirected(const std::string& path, bool append, std::string_view bytes, std::string& error) {
  // Links and devices are accepted here as targets. O_NOCTTY keeps a terminal opened this way from
  // becoming the controlling one.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (append ? O_APPEND : O_TRUNC);
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    error = reason(errno);
    return RedirectFailure::create;
  }
  bool written = writeAll(fd, bytes);
  int savedErrno = errno;
  // close can report a delayed write error, but it must not hide an earlier one from writeAll.
  if (::close(fd) != 0 && written) {
    written = false;
    savedErrno = errno;
  }
  if (written) return RedirectFailure::none;
  error = reason(savedErrno);
  return RedirectFailure::write;
}

int openToRead(const std::string& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) error = reason(errno);
  return fd;
}

void closeDescriptor(int fd) { ::close(fd); }

long readSome(int fd, char* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

bool randomBytes(unsigned char* bytes, std::size_t count) {
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  // A read may bring fewer bytes than asked for, so it goes on until all are there. On false, part
  // of the buffer may already be filled.
  while (done < count) {
    const long n = readSome(fd, reinterpret_cast<char*>(bytes) + done, count - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == count;
}

}  // namespace qv
