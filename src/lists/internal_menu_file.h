#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/disk.h"
#include "text/pstring.h"

namespace qv {

// The system's own menus as the internal menu file describes them, one section
// per menu: a pop-up (a framed list of items) or a menu bar (captions, each
// with a pull-down and a description).
struct PopupMenu {
  static constexpr int maxItems = 14;
  static constexpr std::size_t itemLimit = 40;

  std::uint8_t left = 0;
  std::uint8_t top = 0;
  std::uint8_t right = 0;
  std::uint8_t bottom = 0;
  std::uint8_t window = 0;  // its colour set bears the same number
  std::uint8_t itemCount = 0;
  std::array<PString<itemLimit>, maxItems> items{};

  // The item written on a screen cell (its row, within the window's body), or 0.
  int itemAt(int column, int row) const;
};
static_assert(sizeof(PopupMenu) == 6 + PopupMenu::maxItems * 41);

struct BarEntry {
  static constexpr std::size_t captionLimit = 16;
  static constexpr std::size_t descriptionWidth = 36;
  static constexpr std::size_t descriptionLimit = 40;

  std::uint8_t left = 0;
  std::uint8_t top = 0;
  std::uint8_t right = 0;
  std::uint8_t bottom = 0;
  std::uint8_t window = 0;  // the caption's colours: the colour set of this number
  PString<captionLimit> caption{};
  // Empty when the entry has none (".." in the file); otherwise at least 36 characters.
  PString<descriptionLimit> description{};

  // True when the caption is written on the cell.
  bool captionCovers(int column, int row) const;
};
static_assert(sizeof(BarEntry) == 5 + 17 + 41);

struct MenuBar {
  static constexpr int maxEntries = 8;

  std::uint8_t entryCount = 0;
  std::array<BarEntry, maxEntries> entries{};
  // Entry i's pull-down; an item count of 0 means it has none.
  std::array<PopupMenu, maxEntries> pullDowns{};

  // The bar entry (1 to the count) whose caption is on the cell, or 0.
  int entryAt(int column, int row) const;
};

// Read afresh from the file for every menu shown. A file that cannot be opened,
// or that holds no section of the header, ends the run (RunEnded) with a report
// naming the file and the header. A number line that is not a number reads as
// 0; counts beyond what the records hold are cut, and the lines they would have
// taken are read past. A file that ends inside a section reads as empty lines.
PopupMenu loadPopupSection(Disk& disk, const std::string& fileName, const std::string& header);
MenuBar loadMenuBarSection(Disk& disk, const std::string& fileName, const std::string& header);

// What the report of a missing file or section says, and the run's exit code then.
namespace menufile {
inline constexpr int missingExitCode = 1;
std::string missingFileReport(const std::string& fileName, const std::string& header);
std::string missingSectionReport(const std::string& fileName, const std::string& header);
}  // namespace menufile

}  // namespace qv
