#pragma once
#include <string>

#include "platform/clock.h"
#include "platform/disk.h"
#include "screen/video_kit.h"
#include "settings/settings_tables.h"

namespace qv {

// Fills the tables from the settings file. A missing file, or a section header
// that is absent or the file's last line, shows its screen, waits 2.5 s and
// ends the run (RunEnded{0}); a read error inside the file ends it with the
// run-time error report. A colour or numeric field that is not a number reads
// as 0 with the conversion message at row 25.
void ReadInitializationFile(const std::string& fileName, SettingsTables& tables, Disk& disk, VideoKit& video, Clock& clock);

// Writes the 43 lines of the settings file from the tables. The lines go to a
// temporary file beside it that then takes its place, so a failed write leaves
// the old file as it was; the DOS error is returned and the tables stay.
DosError WriteInitializationFile(const std::string& fileName, const SettingsTables& tables, Disk& disk);

}  // namespace qv
