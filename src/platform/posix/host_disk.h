#pragma once
#include <map>
#include <string>
#include <vector>

struct stat;

#include "platform/disk.h"

namespace qv {

// The host's file system seen as a DOS disk. Names are matched without regard
// to case (a file copied from a DOS disk as qv01.bod is found) and created in
// upper case. Relative names are relative to the process's working directory.
//
// Others may share the directory, so files are handled warily: a file is
// created new, by its bare name in the root only, after removing whatever file
// or link held the name, and never through a link; only a regular file opens
// (a FIFO or a device is access denied, never a wait).
//
// The shared-files lock is an flock of QV.LCK in the root, which every
// session on the directory opens for itself.
class HostDisk : public Disk {
 public:
  // `root` is the directory that relative names start from (the data directory).
  explicit HostDisk(std::string root = ".");
  ~HostDisk() override;

  DosError create(const std::string& name, FileHandle& handle) override;
  DosError createPrivate(const std::string& name, FileHandle& handle) override;
  DosError open(const std::string& name, OpenMode mode, FileHandle& handle) override;
  DosError read(FileHandle handle, void* buffer, std::uint32_t count, std::uint32_t& got) override;
  DosError write(FileHandle handle, const void* buffer, std::uint32_t count) override;
  DosError seek(FileHandle handle, std::uint32_t position) override;
  DosError fileSize(FileHandle handle, std::uint32_t& size) override;
  DosError flush(FileHandle handle) override;
  DosError close(FileHandle handle) override;
  DosError erase(const std::string& name) override;
  DosError rename(const std::string& from, const std::string& to) override;
  DosError replace(const std::string& from, const std::string& to) override;
  DosError flushDirectory() override;
  DosError findFirst(const std::string& pattern, std::uint8_t attributes, FoundFile& found) override;
  DosError findNext(FoundFile& found) override;
  std::string currentDirectory() override;
  std::uint8_t currentDrive() override;
  DosError lockSharedFiles() override;
  void unlockSharedFiles() override;

  const std::string& root() const { return root_; }
  bool holdsSharedFilesLock() const { return lockDepth_ > 0; }

  // The host path a DOS name resolves to (existing entries matched without case).
  std::string hostPath(const std::string& name) const;

 private:
  int descriptor(FileHandle handle) const;
  FileHandle remember(int fd);
  // The entry of `directory` named `part` without regard to case, or the
  // upper-case form of `part` when there is none.
  std::string matchEntry(const std::string& directory, const std::string& part) const;

  // The names of the directory listed last, kept while it is unchanged: a
  // missing name (QVEXEC.BAT, a save's temporary copy) is otherwise a
  // listing of the whole directory each time, thousands of names in a busy
  // data directory. Trusted only when the directory had not changed for a
  // second before it was listed, so that a change within the file system's
  // time granularity cannot hide behind an equal time stamp.
  struct Listing {
    std::string directory;
    unsigned long long device = 0, inode = 0;
    long long changed = 0, modified = 0;  // ns
    std::vector<std::string> names;
    bool valid = false;
  };
  void remember(const std::string& directory, std::vector<std::string> names, long long listedAt,
                const struct stat& before) const;
  const Listing* listingOf(const std::string& directory) const;

  std::string root_;
  std::map<int, int> open_;  // handle id -> file descriptor
  int nextId_ = 5;           // DOS hands out 5 first: 0-4 are the standard devices
  std::vector<FoundFile> found_;
  std::size_t foundNext_ = 0;
  int lockFd_ = -1;
  int lockDepth_ = 0;
  mutable Listing listing_;
};

// Maps a POSIX errno to the DOS error code that means the same.
DosError dosErrorFromErrno(int error);

}  // namespace qv
