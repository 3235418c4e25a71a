/*
 * Reads and writes the settings as a text file of headed sections with numbers in columns three
 * wide. Reading goes through a forward-only line reader and reports trouble to a screen object,
 * which either shows it and halts or, for quiet reads, throws. Saving can merge: under the shared
 * lock the file is read again, entries that this run left alone take the file's present value, and
 * the result is written and becomes the new base for comparison. Reader and writer share the
 * section order and the field layout, so a change to one needs the same change in the other.
 */
#include "settings/initialization_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/run_end.h"
#include "platform/text_file.h"
#include "text/file_lines.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

// The file's fixed texts.
constexpr const char* titleLine = "[ QUORVANTELLIS - INITIALIZATION DATA FILE ]";
constexpr const char* colourHeader = "[CLR]";
constexpr const char* paletteHeader = "[REG]";
constexpr const char* switchHeader = "[SWI]";
constexpr const char* settingHeader = "[SET]";
constexpr const char* stringHeader = "[STR]";
constexpr const char* missingText = "Initialization Master File is Missing...    System Halted!!!";
constexpr const char* corruptText = "Initialization Master File is Corrupt...    System Halted!!!";
constexpr const char* conversionText = " Conversion Error ";

constexpr std::size_t lineLimit = 80;
constexpr std::size_t fieldWidth = 3;

// Colour-set byte held by field k (0-based) of a colour line: the shadow flag
// (byte 14) is the last field, the margin (byte 15) the one before it.
constexpr std::array<int, 16> colourFieldBytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14};

// Walks the lines with one position that only moves forward. Sections therefore have to be looked
// for in the order they have in the file; one that stands earlier is not found and counts as
// corrupt.
class SectionReader {
 public:
  SectionReader(const std::vector<std::string>& lines, SettingsFileScreen& screen) : lines_(lines), screen_(screen) {}

  // Skips to the line after the header; a header missing or last is a corrupt file.
  void findSection(const char* header) {
    while (next_ < lines_.size() && lines_[next_] != header) ++next_;
    if (next_ + 1 >= lines_.size()) screen_.halt(corruptText);
    ++next_;
  }
  // Past the end of the file a line reads as empty.
  const std::string& nextLine() {
    // The member stands in for a missing line because the caller gets a reference, which a local
    // string would leave dangling.
    if (next_ >= lines_.size()) return empty_;
    return lines_[next_++];
  }
  // Field k counts from 0 and starts at column k * 3 + 1, so field 2 is columns 7 to 9. A bad
  // field is at most announced; the value strToInt gave is used all the same.
  std::int16_t number(const std::string& line, int k, bool messages) {
    std::string field = trimLeft(head(tail(line, static_cast<std::size_t>(k) * fieldWidth + 1), fieldWidth), ' ');
    bool error = false;
    std::int16_t value = strToInt(field, &error);
    if (error && messages) screen_.flashNotice(conversionText);
    return value;
  }

 private:
  const std::vector<std::string>& lines_;
  SettingsFileScreen& screen_;
  std::size_t next_ = 0;
  std::string empty_;
};

// Reads the file as it is now, for a merge: quietly, and a file that would halt
// a start-up only means there is nothing to merge.
class QuietScreen : public SettingsFileScreen {
 public:
  // Thrown in place of halting, so that halt still never returns and the reader's code after it is
  // not reached.
  struct Unreadable {};
  void flashNotice(std::string_view) override {}
  [[noreturn]] void halt(std::string_view) override { throw Unreadable{}; }
};

// Entry by entry: where ours is as it was read, theirs stands.
template <class T, class Get, class Set>
void mergeEntries(int first, int last, Get get, Set set, const SettingsTables& asRead, const SettingsTables& theirs,
                  SettingsTables& ours) {
  // With 5 as read and 7 in the file now, an untouched 5 becomes 7, while a 5 changed here to 6
  // stays 6. Where both sides changed an entry, ours wins.
  for (int n = first; n <= last; ++n) {
    const T mine = get(ours, n);
    if (mine == get(asRead, n)) set(ours, n, get(theirs, n));
  }
}

void mergeTables(const SettingsTables& asRead, const SettingsTables& theirs, SettingsTables& ours) {
  // All colour sets are treated as one run of bytes, so that two changes to different bytes of the
  // same set both survive. With 16 bytes to a set, n = 17 is byte 1 of set 2.
  constexpr int colourBytes = SettingsTables::colourSetCount * ColourSet::size;
  mergeEntries<std::uint8_t>(
      0, colourBytes - 1,
      [](const SettingsTables& t, int n) { return t.colourSet(n / ColourSet::size + 1).byte(n % ColourSet::size); },
      [](SettingsTables& t, int n, std::uint8_t v) {
        t.colourSet(n / ColourSet::size + 1).byte(n % ColourSet::size) = v;
      },
      asRead, theirs, ours);
  // Both palette rows as one run: n = 31 is entry 15 of row 1.
  mergeEntries<std::uint8_t>(
      0, 31, [](const SettingsTables& t, int n) { return t.paletteRow(n / 16)[static_cast<std::size_t>(n % 16)]; },
      [](SettingsTables& t, int n, std::uint8_t v) { t.paletteRow(n / 16)[static_cast<std::size_t>(n % 16)] = v; },
      asRead, theirs, ours);
  const int last = SettingsTables::entryCount;
  mergeEntries<bool>(
      1, last, [](const SettingsTables& t, int n) { return t.switchOn(n); },
      [](SettingsTables& t, int n, bool v) { t.setSwitch(n, v); }, asRead, theirs, ours);
  mergeEntries<std::int16_t>(
      1, last, [](const SettingsTables& t, int n) { return t.numeric(n); },
      [](SettingsTables& t, int n, std::int16_t v) { t.setNumeric(n, v); }, asRead, theirs, ours);
  mergeEntries<std::string>(
      1, last, [](const SettingsTables& t, int n) { return t.string(n); },
      [](SettingsTables& t, int n, const std::string& v) { t.setString(n, v); }, asRead, theirs, ours);
}

// Clamps to the range of a numeric setting, then pads to the width that number() cuts by, so 7
// becomes two blanks and a 7.
std::string field(int value) {
  int clamped =
      std::clamp(value, static_cast<int>(SettingsTables::numericMin), static_cast<int>(SettingsTables::numericMax));
  return padLeft(intToStr(clamped), ' ', fieldWidth);
}

}  // namespace

// Fills the tables section by section as it goes. If the screen's halt throws halfway, the
// sections already read stay changed, which is why the merging callers read into tables of their
// own.
void readInitializationFile(const std::string& fileName, SettingsTables& tables, Disk& disk,
                            SettingsFileScreen& screen) {
  std::vector<std::string> lines;
  if (!readFileLines(disk, fileName, lineLimit, lines)) screen.halt(missingText);
  SectionReader reader(lines, screen);

  reader.findSection(colourHeader);
  for (int set = 1; set <= SettingsTables::colourSetCount; ++set) {
    const std::string& line = reader.nextLine();
    ColourSet& colours = tables.colourSet(set);
    // The field's place in the line is not its byte number: the table swaps the last two. Masking
    // keeps the low eight bits, so 300 is stored as 44.
    for (int k = 0; k < ColourSet::size; ++k)
      colours.byte(colourFieldBytes[k]) = static_cast<std::uint8_t>(reader.number(line, k, true) & 0xFF);
  }

  reader.findSection(paletteHeader);
  for (int row = 0; row <= 1; ++row) {
    const std::string& line = reader.nextLine();
    // Palette fields that fail to convert raise no notice, unlike those of the colour sets and
    // numeric settings.
    for (int k = 0; k < 16; ++k)
      tables.paletteRow(row)[k] = static_cast<std::uint8_t>(reader.number(line, k, false) & 0xFF);
  }

  reader.findSection(switchHeader);
  {
    const std::string& line = reader.nextLine();
    for (int k = 0; k < SettingsTables::entryCount; ++k) {
      std::string value = trimLeft(head(tail(line, static_cast<std::size_t>(k) * fieldWidth + 1), fieldWidth), ' ');
      // Only a plain 0 switches off. Any other text, a blank field included, switches on.
      tables.setSwitch(k + 1, value != "0");
    }
  }

  reader.findSection(settingHeader);
  {
    const std::string& line = reader.nextLine();
    for (int k = 0; k < SettingsTables::entryCount; ++k) tables.setNumeric(k + 1, reader.number(line, k, true));
  }

  reader.findSection(stringHeader);
  // Strings take a whole line each, unlike the fields above. A file that ends early leaves the
  // remaining ones empty.
  for (int n = 1; n <= SettingsTables::entryCount; ++n) tables.setString(n, reader.nextLine());

  tables.setActivePaletteRow(1);
}

// Reads the whole file into tables of its own, so the settings in use stay untouched. A missing or
// corrupt file and a read error all give nullopt, which differs from a string that is present but
// empty.
std::optional<std::string> readStringSetting(const std::string& fileName, int n, Disk& disk) {
  SettingsTables now;
  QuietScreen quiet;
  try {
    readInitializationFile(fileName, now, disk, quiet);
  } catch (const QuietScreen::Unreadable&) {
    return std::nullopt;
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
  return now.string(n);
}

// Builds all the lines in memory before taking the lock, then replaces the file's contents with
// these tables as they stand, without merging.
DosError writeInitializationFile(const std::string& fileName, const SettingsTables& tables, Disk& disk) {
  std::vector<std::string> lines;
  lines.reserve(43);
  // The lines before the first header are for human readers; findSection passes over them.
  lines.push_back("\x0C");
  lines.push_back(titleLine);
  lines.push_back("");
  lines.push_back(colourHeader);
  for (int set = 1; set <= SettingsTables::colourSetCount; ++set) {
    std::string line;
    // Goes through the same table as the reader, so byte 15 is written before byte 14 and both
    // come back to their places.
    for (int byteIndex : colourFieldBytes) line += field(tables.colourSet(set).byte(byteIndex));
    lines.push_back(line);
  }
  lines.push_back("");
  lines.push_back(paletteHeader);
  for (int row = 0; row <= 1; ++row) {
    std::string line;
    for (std::uint8_t value : tables.paletteRow(row)) line += field(value);
    lines.push_back(line);
  }
  lines.push_back("");
  lines.push_back(switchHeader);
  {
    std::string line;
    // Each switch is three characters wide to match fieldWidth.
    for (int n = 1; n <= SettingsTables::entryCount; ++n) line += tables.switchOn(n) ? "  1" : "  0";
    lines.push_back(line);
  }
  lines.push_back("");
  lines.push_back(settingHeader);
  {
    std::string line;
    for (int n = 1; n <= SettingsTables::entryCount; ++n) line += field(tables.numeric(n));
    lines.push_back(line);
  }
  lines.push_back("");
  lines.push_back(stringHeader);
  for (int n = 1; n <= SettingsTables::entryCount; ++n) lines.push_back(tables.string(n));
  lines.push_back("");
  // The merging overload calls this function while holding a lock of its own, so the lock has to
  // allow nesting.
  SharedFilesLock lock(disk);
  if (lock.error()) return lock.error();
  return writeTextLinesSafely(disk, fileName, lines);
}

DosError writeInitializationFile(const std::string& fileName, SettingsTables& tables, SettingsTables& asRead,
                                 Disk& disk) {
  // Taken before the file is read and held until it is written, so no other holder of the lock can
  // save in between and have its changes lost.
  SharedFilesLock lock(disk);
  if (lock.error()) return lock.error();
  // Merging works on a copy, so a failed write leaves the caller's tables and its base as they
  // were.
  SettingsTables merged = tables;
  try {
    SettingsTables theirs;
    QuietScreen quiet;
    readInitializationFile(fileName, theirs, disk, quiet);
    mergeTables(asRead, theirs, merged);
  } catch (const QuietScreen::Unreadable&) {
    // Gone or spoilt: ours is all there is.
  } catch (const RuntimeError&) {}
  DosError error = writeInitializationFile(fileName, merged, disk);
  if (error) return error;
  // Both now match what was saved. The next merge compares against this state, so only later
  // changes count as ours.
  tables = merged;
  asRead = merged;
  return dos::ok;
}

}  // namespace qv
