#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/private_directory.h"

namespace qv {

// The private directory of one qvl run (one login), in the data directory:
// it holds the batch file and the current-user slot of that login and of no
// other. The data directory is ours and closed to others' writes (qvl checks
// it), so nobody else can plant or pre-create a session there; the directory
// itself is made new (mkdtemp, mode 0700).
//
// The run holds an flock on its directory while it lives. A run that was
// killed outright (SIGKILL) leaves its directory behind unlocked, and the next
// run on the data directory removes it.
class SessionDirectory {
 public:
  // Makes a new one in `dataDirectory`, after removing the stale ones of ours
  // (and a killed writer's copies of the shared files) among `names`, the
  // directory's names as listed before (nullptr: it is listed here).
  // Nothing, with `error` set, when it cannot.
  static std::unique_ptr<SessionDirectory> create(const std::string& dataDirectory, std::string& error,
                                                  const std::vector<std::string>* names = nullptr);
  // Removes the directory and the files in it.
  ~SessionDirectory() = default;
  SessionDirectory(const SessionDirectory&) = delete;
  SessionDirectory& operator=(const SessionDirectory&) = delete;

  const std::string& path() const { return directory_->path(); }

 private:
  explicit SessionDirectory(std::unique_ptr<LockedDirectory> directory) : directory_(std::move(directory)) {}

  std::unique_ptr<LockedDirectory> directory_;
};

// Removes the session directories of ours in `dataDirectory` that no run holds
// any more; returns how many went.
int removeStaleSessions(const std::string& dataDirectory);

}  // namespace qv
