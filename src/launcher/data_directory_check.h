#pragma once
#include <optional>
#include <string>

namespace qv {

// qvl runs what the data directory holds, so, as sshd wants of a home, the
// directory and the system's files in it (those whose names begin with QV, and
// the list files) must belong to `owner` or to root, and neither the group nor
// others may write them. Returns the first problem with how to mend it, or
// nothing.
std::optional<std::string> checkDataDirectory(const std::string& directory, unsigned owner);

}  // namespace qv
