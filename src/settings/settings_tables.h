#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Entries of the settings tables that the system reads by meaning.
namespace setting {
inline constexpr int securitySwitch = 8;  // switch: logon and levels are enforced
inline constexpr int blankerDelay = 1;    // numeric: minutes without a key before the blanker
inline constexpr int blankerPause = 2;    // numeric: steps of 980 ms between the blanker's moves
// Numeric: the level each guarded function of the menus requires.
inline constexpr int editorLevel = 4;       // F2, the menu maker
inline constexpr int userRecordsLevel = 5;  // F3, the user records
inline constexpr int jumpLevel = 6;         // F7, F10, PgUp and PgDn
inline constexpr int dosAndLeaveLevel = 7;  // F6 and leaving the menus
inline constexpr int commandProcessor = 2;  // string: the host shell
inline constexpr int printer = 3;           // string: a file, or "|" and a host command (empty: LPT1.PRN)
inline constexpr int timerCancelWord = 4;   // string: the letters that cancel a command timer
// String settings that name a program the system runs: text a user typed
// never goes there.
inline constexpr int programStrings[] = {commandProcessor, printer};
}  // namespace setting

// The colours and look of a window, as they lie in the settings file's colour
// section (bytes 0 to 15). Colours are used unchanged, so a value above 15
// spills into the background and blink bits of an attribute.
struct ColourSet {
  std::uint8_t bodyBack = 0;
  std::uint8_t bodyFore = 0;
  std::uint8_t accentBack = 0;
  std::uint8_t accentFore = 0;
  std::uint8_t noticeBack = 0;
  std::uint8_t noticeFore = 0;
  std::uint8_t frameBack = 0;
  std::uint8_t frameFore = 0;
  std::uint8_t barBack = 0;
  std::uint8_t barFore = 0;
  std::uint8_t fillBack = 0;
  std::uint8_t fillFore = 0;
  std::uint8_t frameStyle = 0;
  std::uint8_t fillChar = 0;
  std::uint8_t shadow = 0;
  std::uint8_t margin = 0;

  static constexpr int size = 16;
  // Byte i (0 to 15) in record order.
  std::uint8_t& byte(int i) { return (&bodyBack)[i & 15]; }
  std::uint8_t byte(int i) const { return (&bodyBack)[i & 15]; }
  bool operator==(const ColourSet&) const = default;
};
static_assert(sizeof(ColourSet) == 16);

// The tables the settings file fills: 16 colour sets, palette rows 0 and 1,
// 10 switches, 10 numeric settings and 10 strings, numbered from 1. A number
// outside a table reads as nothing (0, off, empty) and a write to it is lost,
// so no caller can reach beyond a table.
class SettingsTables {
 public:
  static constexpr int colourSetCount = 16;
  static constexpr int entryCount = 10;
  static constexpr std::size_t stringLimit = 80;
  static constexpr std::size_t fileNameLimit = 40;
  // What a three-character field of the settings file can hold.
  static constexpr std::int16_t numericMin = -99;
  static constexpr std::int16_t numericMax = 999;

  using PaletteRow = std::array<std::uint8_t, 16>;

  ColourSet& colourSet(int n);
  const ColourSet& colourSet(int n) const;

  PaletteRow& paletteRow(int row);
  const PaletteRow& paletteRow(int row) const;
  int activePaletteRow() const { return activePaletteRow_; }
  void setActivePaletteRow(int row) { activePaletteRow_ = row == 0 ? 0 : 1; }

  bool switchOn(int n) const;
  void setSwitch(int n, bool on);

  std::int16_t numeric(int n) const;
  // Clamped to numericMin..numericMax, so the file reads back as written.
  void setNumeric(int n, std::int16_t value);

  const std::string& string(int n) const;
  // Cut to 80 characters; line ends and Ctrl-Z become blanks, since they would
  // split or end the settings file.
  void setString(int n, std::string_view text);

  const std::string& fileName() const { return fileName_; }
  void setFileName(std::string_view name) {
    fileName_ = std::string(name.substr(0, std::min(name.size(), fileNameLimit)));
  }

 private:
  static bool inEntries(int n) { return n >= 1 && n <= entryCount; }

  std::array<ColourSet, colourSetCount> colourSets_{};
  ColourSet scratchColourSet_{};
  std::array<PaletteRow, 2> palette_{};
  PaletteRow scratchPalette_{};
  std::array<bool, entryCount> switches_{};
  std::array<std::int16_t, entryCount> numerics_{};
  std::array<std::string, entryCount> strings_{};
  std::string emptyString_;
  std::string fileName_;
  int activePaletteRow_ = 1;
};

}  // namespace qv
