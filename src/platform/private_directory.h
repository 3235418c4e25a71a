#pragma once
#include <memory>
#include <optional>
#include <string>

namespace qv {

// The variable through which the launcher hands qv the directory of its
// session: the batch file and the current-user slot of this login alone.
inline constexpr const char* sessionVariable = "QV_SESSION";

// Session directories begin with this name; the rest is the run's process id
// and a random part.
inline constexpr const char* sessionDirectoryPrefix = ".qvl-session-";

// What names the session of the directory `path` in the audit record: its
// process id and random part ("4711-Ab3xYz").
std::string sessionNameOf(const std::string& path);

// Whether `path` is a directory only we can reach: given absolutely, not a
// link, ours, and closed to the group and others; and it lies in a directory
// that is ours or root's and that neither the group nor others may write, so
// nobody else could have made it or can swap it. Returns what is wrong, or
// nothing.
std::optional<std::string> privateDirectoryProblem(const std::string& path);

// The host's side of a session directory: made new in the data directory
// (sessionDirectoryPrefix, our process id and a random part; mode 0700) and
// locked while it lives, so that the next run can tell a stale one; removed
// with the files in it at its end.
class LockedDirectory {
 public:
  // Nothing, with `error` set, when it cannot be made or locked.
  static std::unique_ptr<LockedDirectory> make(const std::string& dataDirectory, std::string& error);
  ~LockedDirectory();
  LockedDirectory(const LockedDirectory&) = delete;
  LockedDirectory& operator=(const LockedDirectory&) = delete;

  const std::string& path() const { return path_; }

 private:
  LockedDirectory(std::string path, int handle) : path_(std::move(path)), handle_(handle) {}

  std::string path_;
  int handle_;  // the host's, that holds the lock
};

// Removes the directory `name` of `dataDirectory`, and the files in it, when it
// is ours and no run holds its lock; whether it went.
bool removeUnlockedDirectory(const std::string& dataDirectory, const std::string& name);
// Removes the file `name` of `dataDirectory` when it is a regular file; a
// link is left alone.
void removeRegularFile(const std::string& dataDirectory, const std::string& name);

}  // namespace qv
