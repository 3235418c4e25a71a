#include "launcher/session_directory.h"

#include <cstring>
#include <vector>

#include "platform/data_directory_check.h"
#include "platform/host_files.h"
#include "platform/host_machine.h"
#include "platform/text_file.h"
#include "users/user_file.h"

namespace qv {

namespace {

bool isSessionName(std::string_view name) {
  return name.compare(0, std::strlen(sessionDirectoryPrefix), sessionDirectoryPrefix) == 0;
}

bool isCopyName(const std::string& name) {
  return matchesDosPattern("QV*.$$?", name) || matchesDosPattern(userFileCopyName, name);
}

int removeStaleIn(const std::string& dataDirectory, const std::vector<std::string>& candidates) {
  int removed = 0;
  for (const std::string& name : candidates) {
    if (isSessionName(name) && removeUnlockedDirectory(dataDirectory, name)) ++removed;
  }
  return removed;
}

// The copies that a writer of the shared files makes and renames into place
// while it holds their lock; the one who holds the lock now finds only those
// of a writer that was killed.
// A listing taken before the lock serves: a copy it names is gone by now, or
// was left by a writer killed; one made since is left to the next run.
void removeLeftoverCopies(const std::string& dataDirectory, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (isCopyName(name)) removeRegularFile(dataDirectory, name);
  }
}

}  // namespace

int removeStaleSessions(const std::string& dataDirectory) {
  std::optional<std::vector<std::string>> names = directoryNames(dataDirectory, isSessionName);
  return names ? removeStaleIn(dataDirectory, *names) : 0;
}

std::unique_ptr<SessionDirectory> SessionDirectory::create(const std::string& dataDirectory, std::string& error,
                                                           const std::vector<std::string>* names) {
  // Made and locked while the data directory's lock is held, so that another
  // run that cleans up never takes a new directory for a stale one.
  std::unique_ptr<Disk> disk = makeHostDisk(dataDirectory);
  SharedFilesLock lock(*disk);
  if (lock.error()) {
    error = "cannot lock " + dataDirectory + "/" + sharedFilesLockName;
    return nullptr;
  }
  if (isDirectory(dataDirectory)) {
    // One listing for both clean-ups.
    std::vector<std::string> own;
    if (names == nullptr) {
      own = directoryNames(dataDirectory, [](std::string_view name) {
              return isSessionName(name) || isCopyName(std::string(name));
            }).value_or(std::vector<std::string>());
    }
    const std::vector<std::string>& listed = names != nullptr ? *names : own;
    removeStaleIn(dataDirectory, listed);
    // A save cut short between its renames is finished first: its copies are
    // the rest of that save, not leftovers. When it cannot be finished they stay
    // for the next try.
    if (finishInterruptedSave(*disk) == dos::ok) removeLeftoverCopies(dataDirectory, listed);
  }
  std::unique_ptr<LockedDirectory> directory = LockedDirectory::make(dataDirectory, error);
  if (!directory) return nullptr;
  return std::unique_ptr<SessionDirectory>(new SessionDirectory(std::move(directory)));
}

}  // namespace qv
