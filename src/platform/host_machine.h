#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/disk.h"
#include "platform/machine.h"

namespace qv {

// The real machine of the host the build is for. The host's folder makes it
// (platform/tty on POSIX); nothing else names its classes.
class HostMachine {
 public:
  virtual ~HostMachine() = default;
  virtual Machine machine() = 0;
  // Gives the console back as it was found; safe to call more than once.
  virtual void shutdown() = 0;
};

// `sessionDirectory`: where this login's own files go (none: the data
// directory); `audit`: the record it keeps.
std::unique_ptr<HostMachine> makeHostMachine(const std::optional<std::string>& sessionDirectory = std::nullopt,
                                             AuditLog& audit = AuditLog::none());

// The host's file system as a DOS disk, relative names starting from `root`.
std::unique_ptr<Disk> makeHostDisk(const std::string& root = ".");

}  // namespace qv
