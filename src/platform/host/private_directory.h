#pragma once
#include <optional>
#include <string>

namespace qv {

// The variable through which the launcher hands qv the directory of its
// session: the batch file and the current-user slot of this login alone.
inline constexpr const char* sessionVariable = "QV_SESSION";

// Whether `path` is a directory only we can reach: given absolutely, not a
// link, ours, and closed to the group and others; and it lies in a directory
// that is ours or root's and that neither the group nor others may write, so
// nobody else could have made it or can swap it. Returns what is wrong, or
// nothing.
std::optional<std::string> privateDirectoryProblem(const std::string& path);

}  // namespace qv
