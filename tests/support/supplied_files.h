#pragma once
#include <filesystem>
#include <string>

#include "platform/testing/scripted_machine.h"

namespace qv::testing {

// The files supplied with the system (settings, window definitions, ...), as a
// new installation has them.
inline void installSuppliedFiles(const TemporaryDirectory& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QV_SOURCE_DIR) + "/data"))
    if (entry.is_regular_file()) dir.copyFrom(entry.path().string(), entry.path().filename().string());
}

}  // namespace qv::testing
