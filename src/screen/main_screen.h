#pragma once
#include <string_view>

#include "screen/video_kit.h"
#include "screen/windows.h"
#include "settings/settings_tables.h"

namespace qv {

// Numbers of the help lines (row 25) and mode labels (top right) that callers pass.
namespace helpline {
inline constexpr int none = 0;  // row 25 blank
inline constexpr int menu = 1;
inline constexpr int field = 2;
inline constexpr int escape = 3;
inline constexpr int editing = 4;
inline constexpr int commandLines = 5;
inline constexpr int pageSelection = 6;
inline constexpr int timeScreen = 7;
inline constexpr int escapeOnly = 8;  // the help viewer
}  // namespace helpline

namespace modelabel {
inline constexpr int menu = 1;
inline constexpr int help = 2;
inline constexpr int edit = 3;
inline constexpr int user = 4;
inline constexpr int logOn = 5;
inline constexpr int dos = 6;
inline constexpr int jump = 7;
inline constexpr int tool = 8;
inline constexpr int time = 9;
inline constexpr int select = 10;
}  // namespace modelabel

// The main screen's fixed frame (header band, footer band, desktop), the help
// line at row 25 and the mode label at the top right.
class MainScreen {
 public:
  static constexpr int helpLineCount = 8;
  static constexpr int modeLabelCount = 10;

  MainScreen(VideoKit& video, Windows& windows, const SettingsTables& settings)
      : video_(video), windows_(windows), settings_(settings) {}

  // Row 25 blanked in the help-line colours and help line n written from column
  // 3; a number outside 1 to 8 leaves the row blank.
  void showHelpLine(int n);
  // Label n at column 71 of row 1; a number outside 1 to 10 writes nothing.
  void showModeLabel(int n);
  // Desktop, bands, the page title centred in row 1, help line 1 and the free
  // memory figure. The mode label is the caller's.
  void paintMainScreen(std::string_view pageTitle);

 private:
  VideoKit& video_;
  Windows& windows_;
  const SettingsTables& settings_;
};

}  // namespace qv
