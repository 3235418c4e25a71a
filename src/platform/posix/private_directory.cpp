/*
 * Checks, makes and clears the directories that sessions keep inside a data directory. An
 * exclusive flock on the directory marks a living session: LockedDirectory::make takes it and the
 * object holds it until its destructor has removed the directory. removeUnlockedDirectory tries
 * for the same lock to learn whether a session is still there before it deletes anything. Files
 * are removed relative to an open descriptor, so a directory renamed meanwhile cannot redirect the
 * removal.
 */
#include "platform/private_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qv {

namespace {

// The names in the directory open as `fd`, "." and ".." never.
std::vector<std::string> namesIn(int fd) {
  std::vector<std::string> names;
  // closedir closes the descriptor it was given, so it gets a duplicate. The caller's `fd`, and
  // any flock held through it, stays.
  int listing = ::dup(fd);
  if (listing < 0) return names;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return names;
  }
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Removes the files of the directory open as `fd`; a session holds nothing else.
void removeFiles(int fd) {
  // The names are all collected before the first removal, so the directory does not change while
  // it is being read. A subdirectory is not removed by this call and makes the later rmdir fail.
  for (const std::string& name : namesIn(fd)) ::unlinkat(fd, name.c_str(), 0);
}

// The directory `name` of `dataFd`, opened without following a link, when
// it is ours; -1 otherwise.
int openOurs(int dataFd, const char* name) {
  int fd = ::openat(dataFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  // The owner is asked of the opened descriptor, not the name, so the directory checked is the one
  // used.
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int openDirectory(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

// Returns the first problem found, or nullopt when there is none. lstat makes a link to a
// directory count as not a directory.
std::optional<std::string> privateDirectoryProblem(const std::string& path) {
  if (path.empty() || path.front() != '/') return path + " is not an absolute path";
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return path + " does not exist";
  if (!S_ISDIR(st.st_mode)) return path + " is not a directory";
  if (st.st_uid != ::geteuid()) return path + " belongs to another user";
  // 0700 passes; 0750 leaves 050 under the mask and is refused.
  if ((st.st_mode & 077) != 0) return path + " is open to the group or others";

  // "/run/qv" gives "/run"; "/qv" gives an empty string, which stands for the root.
  std::string parent = path.substr(0, path.find_last_of('/'));
  if (parent.empty()) parent = "/";
  if (::stat(parent.c_str(), &st) != 0) return parent + " cannot be read";
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return parent + " belongs to another user";
  // Whoever can write the parent could rename the directory and put another in its place. A sticky
  // directory such as one with mode 1777 is refused too.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return parent + " may be written by the group or others";
  return std::nullopt;
}

std::string sessionNameOf(const std::string& path) {
  // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole path is the
  // name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::size_t prefix = std::strlen(sessionDirectoryPrefix);
  return name.compare(0, prefix, sessionDirectoryPrefix) == 0 ? name.substr(prefix) : name;
}

std::unique_ptr<LockedDirectory> LockedDirectory::make(const std::string& dataDirectory, std::string& error) {
  std::string name = dataDirectory + "/" + sessionDirectoryPrefix + std::to_string(::getpid()) + "-XXXXXX";
  // mkdtemp writes the unique letters over the X's, so it needs a writable, null-terminated
  // buffer. It creates the directory with mode 0700.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    error = "cannot make a session directory in " + dataDirectory + ": " + std::strerror(errno);
    return nullptr;
  }
  std::string path = buffer.data();
  // O_CLOEXEC keeps the descriptor out of programs started later, which would otherwise hold the
  // lock beyond this session.
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = "cannot lock the session directory " + path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    ::rmdir(path.c_str());
    return nullptr;
  }
  return std::unique_ptr<LockedDirectory>(new LockedDirectory(path, fd));
}

// The handle is closed last, so the lock holds until the directory is gone.
LockedDirectory::~LockedDirectory() {
  removeFiles(handle_);
  ::rmdir(path_.c_str());
  ::close(handle_);
}

// True only when the directory itself was removed; one that is locked, owned by another user or
// not empty afterwards gives false.
bool removeUnlockedDirectory(const std::string& dataDirectory, const std::string& name) {
  const int dataFd = openDirectory(dataDirectory);
  if (dataFd < 0) return false;
  bool removed = false;
  if (int fd = openOurs(dataFd, name.c_str()); fd >= 0) {
    // A run that lives holds its lock; one we can take has no run any more.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      removeFiles(fd);
      removed = ::unlinkat(dataFd, name.c_str(), AT_REMOVEDIR) == 0;
    }
    ::close(fd);
  }
  ::close(dataFd);
  return removed;
}

void removeRegularFile(const std::string& dataDirectory, const std::string& name) {
  const int dataFd = openDirectory(dataDirectory);
  if (dataFd < 0) return;
  struct stat st;
  // A link is examined as a link, so it is left alone whatever it points to.
  if (::fstatat(dataFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
    ::unlinkat(dataFd, name.c_str(), 0);
  }
  ::close(dataFd);
}

}  // namespace qv
