#include "launcher/session_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/host/host_disk.h"
#include "platform/text_file.h"
#include "users/user_file.h"

namespace qv {

namespace {

// The names in the directory open as `fd` that `wanted` takes, "." and ".." never.
std::vector<std::string> namesIn(int fd, const std::function<bool(const std::string&)>& wanted) {
  std::vector<std::string> names;
  int listing = ::dup(fd);
  if (listing < 0) return names;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return names;
  }
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && wanted(name)) names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Removes the files of the directory open as `fd`; a session holds nothing else.
void removeFiles(int fd) {
  for (const std::string& name : namesIn(fd, [](const std::string&) { return true; })) {
    ::unlinkat(fd, name.c_str(), 0);
  }
}

// The session directory `name` of `dataFd`, opened without following a link,
// when it is ours; -1 otherwise.
int openOurs(int dataFd, const char* name) {
  int fd = ::openat(dataFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool isSessionName(const std::string& name) {
  return name.compare(0, std::strlen(sessionDirectoryPrefix), sessionDirectoryPrefix) == 0;
}

bool isCopyName(const std::string& name) {
  return matchesDosPattern("QV*.$$?", name) || matchesDosPattern(userFileCopyName, name);
}

int removeStaleIn(int dataFd, const std::vector<std::string>& candidates) {
  int removed = 0;
  for (const std::string& name : candidates) {
    if (!isSessionName(name)) continue;
    int fd = openOurs(dataFd, name.c_str());
    if (fd < 0) continue;
    // A run that lives holds its lock; one we can take has no run any more.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      removeFiles(fd);
      if (::unlinkat(dataFd, name.c_str(), AT_REMOVEDIR) == 0) ++removed;
    }
    ::close(fd);
  }
  return removed;
}

// The copies that a writer of the shared files makes and renames into place
// while it holds their lock; the one who holds the lock now finds only those
// of a writer that was killed.
// A listing taken before the lock serves: a copy it names is gone by now, or
// was left by a writer killed; one made since is left to the next run.
void removeLeftoverCopies(int dataFd, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (!isCopyName(name)) continue;
    struct stat st;
    if (::fstatat(dataFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      ::unlinkat(dataFd, name.c_str(), 0);
    }
  }
}

}  // namespace

int removeStaleSessions(const std::string& dataDirectory) {
  int dataFd = ::open(dataDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dataFd < 0) return 0;
  int removed = removeStaleIn(dataFd, namesIn(dataFd, isSessionName));
  ::close(dataFd);
  return removed;
}

std::unique_ptr<SessionDirectory> SessionDirectory::create(const std::string& dataDirectory, std::string& error,
                                                           const std::vector<std::string>* names) {
  // Made and locked while the data directory's lock is held, so that another
  // run that cleans up never takes a new directory for a stale one.
  HostDisk disk(dataDirectory);
  SharedFilesLock lock(disk);
  if (lock.error()) {
    error = "cannot lock " + dataDirectory + "/" + sharedFilesLockName;
    return nullptr;
  }
  if (int dataFd = ::open(dataDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dataFd >= 0) {
    // One listing for both clean-ups.
    std::vector<std::string> own;
    if (names == nullptr)
      own = namesIn(dataFd, [](const std::string& name) { return isSessionName(name) || isCopyName(name); });
    const std::vector<std::string>& listed = names != nullptr ? *names : own;
    removeStaleIn(dataFd, listed);
    // A save cut short between its renames is finished first: its copies are
    // the rest of that save, not leftovers. When it cannot be finished they stay
    // for the next try.
    if (finishInterruptedSave(disk) == dos::ok) removeLeftoverCopies(dataFd, listed);
    ::close(dataFd);
  }

  std::string name = dataDirectory + "/" + sessionDirectoryPrefix + std::to_string(::getpid()) + "-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    error = "cannot make a session directory in " + dataDirectory + ": " + std::strerror(errno);
    return nullptr;
  }
  std::string path = buffer.data();
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = "cannot lock the session directory " + path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    ::rmdir(path.c_str());
    return nullptr;
  }
  return std::unique_ptr<SessionDirectory>(new SessionDirectory(path, fd));
}

SessionDirectory::~SessionDirectory() {
  removeFiles(fd_);
  ::rmdir(path_.c_str());
  ::close(fd_);
}

}  // namespace qv
