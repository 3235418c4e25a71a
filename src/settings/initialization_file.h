#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "settings/settings_tables.h"

namespace qv {

// What reading the settings file shows: the screen kit above draws it.
class SettingsFileScreen {
 public:
  virtual ~SettingsFileScreen() = default;
  // `text` at column 3 of row 25 in white on red for 30 ms, then blanks over it.
  virtual void flashNotice(std::string_view text) = 0;
  // The halt screen of a master file with `text`; ends the run (RunEnded{0}).
  [[noreturn]] virtual void halt(std::string_view text) = 0;
};

// Fills the tables from the settings file. A missing file, or a section header
// that is absent or the file's last line, halts the run on `screen`; a read
// error inside the file ends it with the run-time error report. A colour or
// numeric field that is not a number reads as 0 with the conversion notice.
void readInitializationFile(const std::string& fileName, SettingsTables& tables, Disk& disk,
                            SettingsFileScreen& screen);

// String setting n as the settings file holds it now; nothing when the file
// cannot be read whole. It shows nothing and ends no run.
std::optional<std::string> readStringSetting(const std::string& fileName, int n, Disk& disk);

// Writes the 43 lines of the settings file from the tables. The lines go to a
// temporary file beside it that then takes its place, so a failed write leaves
// the old file as it was; the DOS error is returned and the tables stay.
DosError writeInitializationFile(const std::string& fileName, const SettingsTables& tables, Disk& disk);

// The same for a run that shares the file with other sessions: holding the
// shared-files lock, it reads the file as it is now, and every entry this run
// has not changed since `asRead` (the tables as it last read or wrote the
// file) takes the file's value, so another session's change stays. After a
// write, the tables and `asRead` both hold what the file holds.
DosError writeInitializationFile(const std::string& fileName, SettingsTables& tables, SettingsTables& asRead,
                                 Disk& disk);

}  // namespace qv
