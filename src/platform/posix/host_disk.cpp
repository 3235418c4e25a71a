/*
 * Carries out DOS file calls on a directory of the host. hostPath turns a DOS or host name into a
 * host path, finding each part through matchEntry without regard to case, and open files are
 * descriptors kept in open_ under handle numbers. The last directory listing read, by a lookup or
 * by findFirst, is kept in listing_ and used again while the directory's stamps stay the same.
 * findFirst collects its matches at once and findNext hands them out one by one.
 */
#include "platform/posix/host_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/cp437.h"
#include "platform/host_machine.h"

namespace qv {

namespace {

std::string upper(std::string_view text) { return upperCase(text); }

bool sameWithoutCase(const std::string& a, const std::string& b) { return qv::sameWithoutCase(a, b); }

std::string withoutDrive(const std::string& name) {
  // "C:\QV\A.TXT" becomes "\QV\A.TXT" and "C:A.TXT" becomes "A.TXT". The cast is needed because
  // isalpha is undefined for negative values, which a char above 127 may be.
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return name.substr(2);
  return name;
}

// Splits a DOS or host path into its parts; a leading drive letter is dropped.
std::vector<std::string> pathParts(const std::string& name, bool& absolute) {
  std::string path = withoutDrive(name);
  absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      // Empty parts are dropped, so "\DATA\\A.TXT" gives DATA and A.TXT, and a separator at the
      // end adds nothing.
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A long long holds about 292 years of nanoseconds, enough for stamps counted from 1970.
long long nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

long long wallClockNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now);
}

// Directories of the host's root that hold no files of anyone's, only the
// kernel's view of processes, devices and the running system.
bool kernelDirectory(const std::string& name) {
  return name == "proc" || name == "sys" || name == "dev" || name == "run";
}
// A directory that changed this recently may change again under the same time stamp.
constexpr long long quietBeforeListing = 1000000000LL;

// For use after a failed stat; it goes by the path and not by errno.
DosError statusError(const std::string& path) {
  // Tell a missing file from a missing directory, as DOS does.
  std::string::size_type slash = path.find_last_of('/');
  // A path without a slash, or with its only slash in front, has no parent that needs a look.
  if (slash != std::string::npos && slash > 0) {
    struct stat st;
    std::string parent = path.substr(0, slash);
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dos::pathNotFound;
  }
  return dos::fileNotFound;
}

}  // namespace

// 0 gives ok, so errno is to be passed only after a call has failed, and before another call can
// change it.
DosError dosErrorFromErrno(int error) {
  switch (error) {
    case 0: return dos::ok;
    case ENOENT: return dos::fileNotFound;
    case ENOTDIR: return dos::pathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY: return dos::accessDenied;
    case EROFS: return dos::writeProtected;
    case EMFILE:
    case ENFILE: return dos::tooManyOpenFiles;
    case EBADF: return dos::invalidHandle;
    case ENOMEM: return dos::insufficientMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dos::diskWriteError;
    default: return dos::generalFailure;
  }
}

// An empty root means the current directory, kept as "." so that hostPath has something to join
// names to.
HostDisk::HostDisk(std::string root) : root_(root.empty() ? std::string(".") : std::move(root)) {}

std::unique_ptr<Disk> makeHostDisk(const std::string& root) { return std::make_unique<HostDisk>(root); }

HostDisk::~HostDisk() {
  for (auto& [id, fd] : open_) ::close(fd);
  // This lets the shared lock go even if it was taken more often than released.
  if (lockFd_ >= 0) ::close(lockFd_);
}

void HostDisk::remember(const std::string& directory, std::vector<std::string> names, long long listedAt,
                        const struct stat& before) const {
  // There is room for one listing. The old one is given up even when the new one is not kept.
  listing_.valid = false;
  // A directory changed at 10.0 s and listed at 10.4 s is not kept, since a change right after
  // might bear the same stamp; listed at 11.2 s it is kept.
  if (nanoseconds(before.st_ctim) + quietBeforeListing > listedAt) return;
  listing_ = Listing{directory,
                     static_cast<unsigned long long>(before.st_dev),
                     static_cast<unsigned long long>(before.st_ino),
                     nanoseconds(before.st_ctim),
                     nanoseconds(before.st_mtim),
                     std::move(names),
                     true};
}

// The pointer is good until the next listing is remembered. Nothing is returned when the directory
// is another one or has changed.
const HostDisk::Listing* HostDisk::listingOf(const std::string& directory) const {
  if (!listing_.valid || listing_.directory != directory) return nullptr;
  struct stat now;
  // Device and inode tell a directory put in place of the old one under the same name; the two
  // times tell entries added, removed or renamed.
  if (::stat(directory.c_str(), &now) != 0 || static_cast<unsigned long long>(now.st_dev) != listing_.device ||
      static_cast<unsigned long long>(now.st_ino) != listing_.inode || nanoseconds(now.st_ctim) != listing_.changed ||
      nanoseconds(now.st_mtim) != listing_.modified) {
    listing_.valid = false;
    return nullptr;
  }
  return &listing_;
}

std::string HostDisk::matchEntry(const std::string& directory, const std::string& part) const {
  if (part == "." || part == "..") return part;
  std::string exact = directory + "/" + part;
  struct stat st;
  // The exact spelling wins, so of "menu.lst" and "MENU.LST" side by side the one asked for is
  // taken. lstat also finds a link that leads nowhere.
  if (::lstat(exact.c_str(), &st) == 0) return part;
  const std::string& where = directory.empty() ? std::string("/") : directory;
  if (const Listing* listed = listingOf(where)) {
    for (const std::string& name : listed->names) {
      if (sameWithoutCase(name, part)) return name;
    }
    // A name that is not there comes back in capitals, the form in which create makes files.
    return upper(part);
  }
  struct stat before;
  // The clock and the stamps are taken before the directory is read, so a change during the
  // reading shows up later as a different stamp.
  const long long listedAt = wallClockNow();
  if (::stat(where.c_str(), &before) != 0) return upper(part);
  if (DIR* dir = ::opendir(where.c_str())) {
    std::vector<std::string> names;
    std::string match;
    while (dirent* entry = ::readdir(dir)) {
      names.emplace_back(entry->d_name);
      // The loop goes on after a match, because the listing to be remembered must be complete.
      if (match.empty() && sameWithoutCase(names.back(), part)) match = names.back();
    }
    ::closedir(dir);
    remember(where, std::move(names), listedAt, before);
    if (!match.empty()) return match;
  }
  return upper(part);
}

std::string HostDisk::hostPath(const std::string& name) const {
  bool absolute = false;
  std::vector<std::string> parts = pathParts(name, absolute);
  // An absolute name starts at the root of the host, not at root_.
  std::string path = absolute ? "" : root_;
  // Each part is looked up in the directory found for the parts before it. With root "data", a
  // directory MENUS and a file main.mnu in it, "menus\MAIN.MNU" becomes "data/MENUS/main.mnu".
  for (const std::string& part : parts) path = path + "/" + matchEntry(path.empty() ? "/" : path, part);
  // A lone "\" has no parts and means the root directory.
  if (path.empty()) path = absolute ? "/" : root_;
  // "./A.TXT" is given as "A.TXT".
  if (!absolute && root_ == "." && path.rfind("./", 0) == 0) path = path.substr(2);
  return path;
}

FileHandle HostDisk::remember(int fd) {
  // Numbers count up and are not handed back on close, so an old handle finds no entry instead of
  // someone else's file.
  FileHandle handle{nextId_++};
  open_[handle.id] = fd;
  return handle;
}

// -1 stands for a handle that is not open; the callers turn it into invalidHandle.
int HostDisk::descriptor(FileHandle handle) const {
  auto it = open_.find(handle.id);
  return it == open_.end() ? -1 : it->second;
}

DosError HostDisk::create(const std::string& name, FileHandle& handle) {
  handle = FileHandle{};
  // The system creates its files in the data directory only, by their bare names.
  std::string bare = withoutDrive(name);
  // This comes after the drive is dropped, so "C:A.TXT" is allowed and "C:\A.TXT" is not.
  if (bare.empty() || bare == "." || bare == ".." || bare.find_first_of("\\/") != std::string::npos) {
    return dos::accessDenied;
  }
  // Whatever holds the name goes first, so the new file is made new and no link
  // is followed; a FIFO or a device is not ours to remove.
  std::string existing = hostPath(bare);
  struct stat st;
  if (::lstat(existing.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return dos::accessDenied;
    if (::unlink(existing.c_str()) != 0) return dosErrorFromErrno(errno);
  }
  // The new name is in capitals whatever the old spelling was: with "menu.dat" there, that file is
  // removed and "MENU.DAT" is made.
  std::string path = root_ + "/" + upper(bare);
  // O_EXCL makes the call fail if the name has been taken again since the removal.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  // When a file is being created, ENOENT speaks of the directory, not of the file.
  if (fd < 0) return errno == ENOENT ? dos::pathNotFound : dosErrorFromErrno(errno);
  handle = remember(fd);
  return dos::ok;
}

DosError HostDisk::createPrivate(const std::string& name, FileHandle& handle) {
  handle = FileHandle{};
  // Unlike create, this accepts a name with directories in it.
  std::string path = hostPath(name);
  // Made anew, so that a file left over never lends its mode, nor a link its target.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return dosErrorFromErrno(errno);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == ENOENT ? dos::pathNotFound : dosErrorFromErrno(errno);
  handle = remember(fd);
  return dos::ok;
}

DosError HostDisk::open(const std::string& name, OpenMode mode, FileHandle& handle) {
  handle = FileHandle{};
  std::string path = hostPath(name);
  struct stat st;
  // stat follows links, so a link to a regular file can be opened.
  if (::stat(path.c_str(), &st) != 0) return statusError(path);
  // Only a regular file is a file: a FIFO or a device would hang us or worse.
  if (!S_ISREG(st.st_mode)) return dos::accessDenied;
  int flags = mode == OpenMode::read ? O_RDONLY : mode == OpenMode::write ? O_WRONLY : O_RDWR;
  // O_NONBLOCK keeps the open itself from waiting if a FIFO has taken the file's place; regular
  // files read and write as usual.
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return dosErrorFromErrno(errno);
  // It may have been swapped since the look above.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return dos::accessDenied;
  }
  handle = remember(fd);
  return dos::ok;
}

// Reads on until `count` bytes are there or the file ends, so ok with a smaller `got` means the
// end was reached. After an error `got` still tells how much arrived before it.
DosError HostDisk::read(FileHandle handle, void* buffer, std::uint32_t count, std::uint32_t& got) {
  got = 0;
  int fd = descriptor(handle);
  if (fd < 0) return dos::invalidHandle;
  char* out = static_cast<char*>(buffer);
  while (got < count) {
    ssize_t n = ::read(fd, out + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dosErrorFromErrno(errno);
    }
    if (n == 0) break;
    got += static_cast<std::uint32_t>(n);
  }
  return dos::ok;
}

DosError HostDisk::write(FileHandle handle, const void* buffer, std::uint32_t count) {
  int fd = descriptor(handle);
  if (fd < 0) return dos::invalidHandle;
  const char* in = static_cast<const char*>(buffer);
  std::uint32_t done = 0;
  while (done < count) {
    // The host may take fewer bytes than asked, so the rest is offered again from where it
    // stopped.
    ssize_t n = ::write(fd, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dosErrorFromErrno(errno);
    }
    // Without this, a write that makes no progress would be repeated forever.
    if (n == 0) return dos::diskWriteError;
    done += static_cast<std::uint32_t>(n);
  }
  return dos::ok;
}

DosError HostDisk::seek(FileHandle handle, std::uint32_t position) {
  int fd = descriptor(handle);
  if (fd < 0) return dos::invalidHandle;
  // Counted from the start of the file. The host allows a position past the end.
  if (::lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0) return dosErrorFromErrno(errno);
  return dos::ok;
}

DosError HostDisk::fileSize(FileHandle handle, std::uint32_t& size) {
  size = 0;
  int fd = descriptor(handle);
  if (fd < 0) return dos::invalidHandle;
  struct stat st;
  if (::fstat(fd, &st) != 0) return dosErrorFromErrno(errno);
  // The size is capped, not wrapped: a file of 5 GiB reports 4294967295 instead of 1073741824.
  size = static_cast<std::uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX));
  return dos::ok;
}

DosError HostDisk::flush(FileHandle handle) {
  int fd = descriptor(handle);
  if (fd < 0) return dos::invalidHandle;
  if (::fsync(fd) != 0) return dosErrorFromErrno(errno);
  return dos::ok;
}

DosError HostDisk::close(FileHandle handle) {
  auto it = open_.find(handle.id);
  if (it == open_.end()) return dos::invalidHandle;
  int fd = it->second;
  // The handle goes before the close, so it is invalid even if closing fails. Linux frees the
  // descriptor in that case too, and a second close could hit another file that has got the same
  // number.
  open_.erase(it);
  if (::close(fd) != 0) return dosErrorFromErrno(errno);
  return dos::ok;
}

DosError HostDisk::erase(const std::string& name) {
  std::string path = hostPath(name);
  struct stat st;
  // lstat sees the link itself, and unlink removes the link and leaves its target.
  if (::lstat(path.c_str(), &st) != 0) return statusError(path);
  if (S_ISDIR(st.st_mode)) return dos::accessDenied;
  if (::unlink(path.c_str()) != 0) return dosErrorFromErrno(errno);
  return dos::ok;
}

DosError HostDisk::rename(const std::string& from, const std::string& to) {
  std::string source = hostPath(from);
  std::string target = hostPath(to);
  struct stat st;
  if (::lstat(source.c_str(), &st) != 0) return statusError(source);
  // The host's rename would silently put the file in place of an existing target, which DOS
  // refuses. As hostPath ignores case, a change from "menu.lst" to "MENU.LST" finds the file
  // itself as the target and is refused too.
  if (::lstat(target.c_str(), &st) == 0) return dos::accessDenied;
  if (::rename(source.c_str(), target.c_str()) != 0) return dosErrorFromErrno(errno);
  return dos::ok;
}

DosError HostDisk::replace(const std::string& from, const std::string& to) {
  std::string source = hostPath(from);
  std::string target = hostPath(to);
  // The target changes over in one step: whoever opens it gets the old file or the new one, and a
  // failure leaves the old one in place.
  if (::rename(source.c_str(), target.c_str()) != 0) return dosErrorFromErrno(errno);
  return dos::ok;
}

// Syncing a file stores its contents but not surely its name. Syncing the directory makes a
// creation, rename or replacement in the root last through a power failure.
DosError HostDisk::flushDirectory() {
  int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dosErrorFromErrno(errno);
  const int result = ::fsync(fd);
  // Kept because the close below may change errno.
  const int error = errno;
  ::close(fd);
  return result == 0 ? dos::ok : dosErrorFromErrno(error);
}

DosError HostDisk::findFirst(const std::string& pattern, std::uint8_t attributes, FoundFile& found) {
  // There is one search at a time; a new one drops what the last had left.
  found_.clear();
  foundNext_ = 0;
  std::string::size_type slash = pattern.find_last_of("\\/");
  // The slash stays with the directory part, so "\*.LST" looks in the host's root and not in
  // root_.
  std::string directory = slash == std::string::npos ? root_ : hostPath(pattern.substr(0, slash + 1));
  if (directory.empty()) directory = root_;
  std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  // "C:*.LST" has a drive but no slash, so the drive is cut off here.
  if (pattern.size() >= 2 && pattern[1] == ':' && slash == std::string::npos) mask = pattern.substr(2);
  struct stat before;
  // Taken before the reading, as in matchEntry, for the listing remembered below.
  const long long listedAt = wallClockNow();
  const bool known = ::stat(directory.c_str(), &before) == 0;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return errno == ENOENT || errno == ENOTDIR ? dos::pathNotFound : dosErrorFromErrno(errno);
  // Each entry is looked at from the directory itself, not by its whole path.
  const int at = ::dirfd(dir);
  std::vector<std::string> names;
  struct stat top;
  // The host's root is known by device and inode, so it is recognised by whatever path it was
  // reached.
  const bool atRoot = known && ::stat("/", &top) == 0 && top.st_dev == before.st_dev && top.st_ino == before.st_ino;
  while (dirent* entry = ::readdir(dir)) {
    std::string entryName = entry->d_name;
    // Every entry is noted before the tests below, because matchEntry relies on the remembered
    // listing being complete.
    names.push_back(entryName);
    if (entryName == ".") continue;
    if (!matchesDosPattern(mask, entryName)) continue;
    struct stat st;
    // Links are followed, so a link is described by its target, and one that leads nowhere is left
    // out.
    if (::fstatat(at, entryName.c_str(), &st, 0) != 0) continue;
    FoundFile file;
    file.name = upper(entryName);
    file.hostName = entryName;
    struct stat link;
    // d_type often spares a second look at the entry; file systems that do not fill it in give
    // DT_UNKNOWN, and then the entry itself is asked.
    file.symbolicLink = entry->d_type == DT_LNK ||
                        (entry->d_type == DT_UNKNOWN &&
                         ::fstatat(at, entryName.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode));
    if (S_ISDIR(st.st_mode)) {
      // Directories are found only when asked for; regular files are found whatever `attributes`
      // says.
      if (!(attributes & fileattr::directory)) continue;
      file.attributes = fileattr::directory;
      // A device number other than the listed directory's marks a mounted file system. The
      // kernel's directories are told by name as well, but only in the host's root.
      file.otherFileSystem = (known && st.st_dev != before.st_dev) || (atRoot && kernelDirectory(entryName));
    } else if (S_ISREG(st.st_mode)) {
      // The host is asked instead of the mode bits, so a file on a read-only file system counts as
      // read-only too.
      file.attributes = (::faccessat(at, entryName.c_str(), W_OK, 0) == 0) ? fileattr::archive
                                                                           : (fileattr::archive | fileattr::readOnly);
      file.size = static_cast<std::uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX));
      // Without an x bit nobody may run it, root included: no need to ask.
      file.executable = (st.st_mode & 0111) != 0 && ::faccessat(at, entryName.c_str(), X_OK, 0) == 0;
    } else {
      // FIFOs, sockets and devices are not shown.
      continue;
    }
    found_.push_back(file);
  }
  ::closedir(dir);
  if (known) remember(directory, std::move(names), listedAt, before);
  // Sorted by the name in capitals, as readdir gives no order of its own.
  std::sort(found_.begin(), found_.end(), [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  // The first match is handed out the same way as the later ones; with no match the answer is
  // noMoreFiles.
  return findNext(found);
}

DosError HostDisk::findNext(FoundFile& found) {
  if (foundNext_ >= found_.size()) return dos::noMoreFiles;
  found = found_[foundNext_++];
  return dos::ok;
}

std::string HostDisk::currentDirectory() {
  char buffer[PATH_MAX];
  std::string path;
  // The root is given as a full path without links. If it is "." or cannot be resolved, the
  // process's own directory is used.
  if (root_ != "." && ::realpath(root_.c_str(), buffer))
    path = buffer;
  else if (::getcwd(buffer, sizeof buffer))
    path = buffer;
  else
    return "\\";
  // "/home/qv" becomes "\home\qv", without a drive letter.
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The same for every path, since drive letters in names are dropped.
std::uint8_t HostDisk::currentDrive() { return 2; }

DosError HostDisk::lockSharedFiles() {
  // flock belongs to the opened file, so opening it a second time here would wait for our own lock
  // forever. Further calls are counted instead.
  if (lockDepth_ > 0) {
    ++lockDepth_;
    return dos::ok;
  }
  // Opened for reading only, so that a lock file root made can be locked by the
  // directory's owner too; never through a link, and only a regular file.
  const std::string path = hostPath(sharedFilesLockName);
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return dosErrorFromErrno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return dos::accessDenied;
  }
  // Waits as long as another holds the lock; a signal only starts the wait again.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd);
    return dosErrorFromErrno(error);
  }
  // Set only once the lock is held, so a failure leaves the depth at 0 and the next call tries
  // afresh.
  lockFd_ = fd;
  lockDepth_ = 1;
  return dos::ok;
}

void HostDisk::unlockSharedFiles() {
  // After two locks the first unlock goes from 2 to 1 and keeps the file open; the second reaches
  // 0 and closes it. An unlock without a lock does nothing.
  if (lockDepth_ == 0 || --lockDepth_ > 0) return;
  // Closing the file lets the lock go.
  ::close(lockFd_);
  lockFd_ = -1;
}

}  // namespace qv
