#pragma once
#include <string>

namespace qv {

enum class BatchFileState { absent, ready, refused };

// The launcher's view of QVEXEC.BAT once qv has ended (qv writes it with its
// own BatchFile, in command/).
struct CheckedBatch {
  BatchFileState state = BatchFileState::absent;
  std::string bytes;    // when ready
  std::string problem;  // when refused: one line
};

// Reads the batch that qv left at `path`, but only if it is what qv writes: a
// regular file (a symlink is not followed), owned by `owner`, that neither the
// group nor others may write. Anything else could make us run someone else's
// commands, so it is refused and left where it is.
CheckedBatch readBatchFile(const std::string& path, unsigned owner);

}  // namespace qv
