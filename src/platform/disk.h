#pragma once
#include <cstdint>
#include <string>

#include "platform/dos_error.h"

namespace qv {

// A file handle as DOS hands it out; -1 is no file.
struct FileHandle {
  int id = -1;
  bool valid() const { return id >= 0; }
};

enum class OpenMode : std::uint8_t { read, write, readWrite };

// One entry found by findFirst / findNext.
struct FoundFile {
  std::string name;  // DOS name as found, upper case
  std::uint8_t attributes = 0;
  std::uint32_t size = 0;
  // What a host file system adds: the name as the host spells it (a command
  // line needs that spelling), a regular file this user may run, an entry
  // that is a symbolic link (its attributes are those of what it points to),
  // and a directory where another file system begins, or one of the kernel's
  // own (/proc, /sys, /dev, /run), which a walk of the tree does not go into.
  std::string hostName;
  bool executable = false;
  bool symbolicLink = false;
  bool otherFileSystem = false;
};

namespace fileattr {
inline constexpr std::uint8_t readOnly = 0x01;
inline constexpr std::uint8_t hidden = 0x02;
inline constexpr std::uint8_t system = 0x04;
inline constexpr std::uint8_t volumeLabel = 0x08;
inline constexpr std::uint8_t directory = 0x10;
inline constexpr std::uint8_t archive = 0x20;
}  // namespace fileattr

// The file services DOS gave the system. Names are DOS names relative to the
// current directory (or with a path); every failure is a DOS error code.
class Disk {
 public:
  virtual ~Disk() = default;

  // Creates or truncates a file and opens it for reading and writing.
  virtual DosError create(const std::string& name, FileHandle& handle) = 0;
  // Creates a new file that only its owner may read and write, for secrets such
  // as the user file; whatever stood under the name before is removed first.
  virtual DosError createPrivate(const std::string& name, FileHandle& handle) = 0;
  virtual DosError open(const std::string& name, OpenMode mode, FileHandle& handle) = 0;
  // Reads up to count bytes; got < count at the end of the file.
  virtual DosError read(FileHandle handle, void* buffer, std::uint32_t count, std::uint32_t& got) = 0;
  // A write that stores fewer bytes than asked (a full disk) is an error.
  virtual DosError write(FileHandle handle, const void* buffer, std::uint32_t count) = 0;
  virtual DosError seek(FileHandle handle, std::uint32_t position) = 0;
  virtual DosError fileSize(FileHandle handle, std::uint32_t& size) = 0;
  // Writes what the file holds through to the disk, so that it outlives a crash.
  virtual DosError flush(FileHandle handle) = 0;
  virtual DosError close(FileHandle handle) = 0;
  virtual DosError erase(const std::string& name) = 0;
  // As DOS does it: fails when `to` exists.
  virtual DosError rename(const std::string& from, const std::string& to) = 0;
  // Puts `from` in the place of `to` in one step, whether or not `to` exists.
  virtual DosError replace(const std::string& from, const std::string& to) = 0;
  // Writes the directory's own entries through to the disk (the names that
  // creates, renames and erases changed), so that their order outlives a crash.
  // A disk that keeps nothing in memory has nothing to do.
  virtual DosError flushDirectory() { return dos::ok; }

  // Pattern with DOS wildcards (* and ?), attribute mask as DOS takes it.
  virtual DosError findFirst(const std::string& pattern, std::uint8_t attributes, FoundFile& found) = 0;
  virtual DosError findNext(FoundFile& found) = 0;

  // Current directory of the current drive, without the drive, e.g. "\MENU".
  virtual std::string currentDirectory() = 0;
  // Current drive, 0 = A, 1 = B, 2 = C.
  virtual std::uint8_t currentDrive() = 0;

  // The one lock of the shared files of the data directory (the user file, the
  // menu data files, the settings file), for the sessions that work on it at
  // once. It is held around one operation that reads and rewrites a shared
  // file, never while a key is awaited, and waits while another session holds
  // it. Taken again before it is released, it is only counted.
  virtual DosError lockSharedFiles() = 0;
  virtual void unlockSharedFiles() = 0;
};

// Holds the shared-files lock while it lives.
class SharedFilesLock {
 public:
  explicit SharedFilesLock(Disk& disk) : disk_(disk), error_(disk.lockSharedFiles()) {}
  ~SharedFilesLock() {
    if (!error_) disk_.unlockSharedFiles();
  }
  SharedFilesLock(const SharedFilesLock&) = delete;
  SharedFilesLock& operator=(const SharedFilesLock&) = delete;
  // Why the lock could not be taken; the operation then does not go on.
  DosError error() const { return error_; }

 private:
  Disk& disk_;
  DosError error_;
};

// The lock file of the shared files, in the data directory.
inline constexpr const char* sharedFilesLockName = "QV.LCK";

// DOS wildcard match of an 8.3 name (case does not matter).
bool matchesDosPattern(const std::string& pattern, const std::string& name);

}  // namespace qv
