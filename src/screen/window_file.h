#pragma once
#include <string>

#include "platform/clock.h"
#include "platform/disk.h"
#include "screen/video_kit.h"
#include "screen/windows.h"

namespace qv {

// Loads window definitions from the window definition file: every line after
// the "[IDF]" line defines one window in fixed columns (number 1-4, colour set
// 5-7, left 8-10, top 11-13, right 14-16, bottom 17-19). Lines naming a window
// outside 1 to 16 are skipped. A missing file, or one without a line after the
// marker, shows its screen, waits 2.5 s and ends the run (RunEnded{0}); a read
// error ends it with the run-time error report.
void readWindowFile(const std::string& fileName, Windows& windows, Disk& disk, VideoKit& video, Clock& clock);

}  // namespace qv
