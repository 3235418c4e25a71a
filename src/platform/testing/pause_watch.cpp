/*
 * Lets a test's hook run before the wrapped clock pauses.
 */
#include "platform/testing/pause_watch.h"

namespace qv::testing {

void PauseWatch::pause(std::uint32_t milliseconds) {
  if (onPause) onPause(milliseconds);
  clock_.pause(milliseconds);
}

}  // namespace qv::testing
