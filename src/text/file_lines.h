#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace qv {

// Reads a whole text file into lines, each cut to lineLimit characters. False
// when the file cannot be opened; a read error ends the run with the run-time
// error report (RuntimeError).
bool readFileLines(Disk& disk, const std::string& name, std::size_t lineLimit, std::vector<std::string>& lines);

}  // namespace qv
