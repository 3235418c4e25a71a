#pragma once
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

}  // namespace qv
