#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// qvl runs what the data directory holds, so, as sshd wants of a home, the
// directory and the system's files in it (those whose names begin with QV, and
// the list files) must belong to `owner` or to root, and neither the group nor
// others may write them. Returns the first problem with how to mend it, or
// nothing.
std::optional<std::string> checkDataDirectory(const std::string& directory, unsigned owner);
// The same with the directory's names listed already (directoryNames).
std::optional<std::string> checkDataDirectory(const std::string& directory, unsigned owner,
                                              const std::vector<std::string>& names);

// The names in `directory` that `wanted` takes (all when empty), "." and ".."
// left out; nothing when it cannot be read. A login lists its data directory
// once and hands the names to each look it takes at them: the directory may
// hold thousands of files.
std::optional<std::vector<std::string>> directoryNames(const std::string& directory,
                                                       const std::function<bool(std::string_view)>& wanted = {});
// Whether the check of the data directory looks at the file `name`.
bool isCheckedName(std::string_view name);

}  // namespace qv
