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

// Turns switch n of the installed colour settings file on or off.
inline void setSwitch(const TemporaryDirectory& dir, int n, bool on) {
  std::string ini = dir.read("QVC.INI");
  std::string::size_type line = ini.find("[SWI]\r\n");
  if (line == std::string::npos) return;
  std::string::size_type field = line + 7 + static_cast<std::string::size_type>(3 * (n - 1));
  ini.replace(field, 3, on ? "  1" : "  0");
  dir.write("QVC.INI", ini);
}

}  // namespace qv::testing
