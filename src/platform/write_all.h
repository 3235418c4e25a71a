#pragma once
#include <string_view>

namespace qv {

// Writes all of `bytes` to a file descriptor, through interruptions and a full
// non-blocking pipe; false when the other end is gone or the write fails.
bool writeAll(int fd, std::string_view bytes);

}  // namespace qv
