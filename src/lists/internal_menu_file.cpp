#include "lists/internal_menu_file.h"

#include <algorithm>
#include <vector>

#include "platform/run_end.h"
#include "text/file_lines.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr std::size_t lineLimit = 255;
constexpr const char* noDescription = "..";

// The lines of one section, read by position; past the end of the file every
// line reads as empty.
class SectionLines {
 public:
  SectionLines(const std::vector<std::string>& lines, std::size_t first) : lines_(lines), next_(first) {}

  std::string line() { return next_ < lines_.size() ? lines_[next_++] : std::string(); }

  std::uint8_t number() {
    bool invalid = false;
    const std::int16_t value = strToInt(trim(line(), ' '), &invalid);
    return invalid ? 0 : static_cast<std::uint8_t>(value & 0xFF);
  }

  // Whatever character stands at each end is the quote.
  std::string quoted() { return stripEnds(line()); }

 private:
  const std::vector<std::string>& lines_;
  std::size_t next_;
};

// The first line after the section's header; the run ends when there is none.
SectionLines openSection(Disk& disk, const std::string& fileName, const std::string& header,
                         std::vector<std::string>& lines) {
  if (!readFileLines(disk, fileName, lineLimit, lines))
    throw RunEnded{menufile::missingExitCode, menufile::missingFileReport(fileName, header)};
  auto at = std::find(lines.begin(), lines.end(), header);
  // A header on the last line opens a section without lines: as good as none.
  if (at == lines.end() || at + 1 == lines.end())
    throw RunEnded{menufile::missingExitCode, menufile::missingSectionReport(fileName, header)};
  return SectionLines(lines, static_cast<std::size_t>(at - lines.begin()) + 1);
}

// The five numbers that place a pop-up or a caption: its window's corners and number.
template <typename Record>
void readPlace(SectionLines& in, Record& record) {
  record.left = in.number();
  record.top = in.number();
  record.right = in.number();
  record.bottom = in.number();
  record.window = in.number();
}

PopupMenu readPopup(SectionLines& in) {
  PopupMenu menu;
  readPlace(in, menu);
  const int count = in.number();
  menu.itemCount = static_cast<std::uint8_t>(std::min(count, PopupMenu::maxItems));
  for (int i = 0; i < count; ++i) {
    std::string item = in.quoted();
    if (i < PopupMenu::maxItems) menu.items[static_cast<std::size_t>(i)] = item;
  }
  return menu;
}

BarEntry readBarEntry(SectionLines& in) {
  BarEntry entry;
  readPlace(in, entry);
  entry.caption = in.quoted();
  const std::string description = in.line();
  if (description != noDescription)
    entry.description = padRight(stripEnds(description), ' ', BarEntry::descriptionWidth);
  return entry;
}

}  // namespace

int PopupMenu::itemAt(int column, int row) const {
  const int item = row - top;
  if (item < 1 || item > itemCount) return 0;
  return column >= left + 2 && column <= right - 3 ? item : 0;
}

bool BarEntry::captionCovers(int column, int row) const {
  return row == top && column >= left && column < left + static_cast<int>(caption.size());
}

int MenuBar::entryAt(int column, int row) const {
  for (int i = 0; i < entryCount; ++i)
    if (entries[static_cast<std::size_t>(i)].captionCovers(column, row)) return i + 1;
  return 0;
}

PopupMenu loadPopupSection(Disk& disk, const std::string& fileName, const std::string& header) {
  std::vector<std::string> lines;
  SectionLines in = openSection(disk, fileName, header, lines);
  return readPopup(in);
}

MenuBar loadMenuBarSection(Disk& disk, const std::string& fileName, const std::string& header) {
  std::vector<std::string> lines;
  SectionLines in = openSection(disk, fileName, header, lines);
  MenuBar bar;
  const int count = in.number();
  bar.entryCount = static_cast<std::uint8_t>(std::min(count, MenuBar::maxEntries));
  // Entries beyond the eighth are read and dropped, so that the pull-downs
  // after them are still found in their places.
  for (int i = 0; i < count; ++i) {
    BarEntry entry = readBarEntry(in);
    if (i < MenuBar::maxEntries) bar.entries[static_cast<std::size_t>(i)] = entry;
  }
  for (int i = 0; i < count; ++i) {
    PopupMenu pullDown = readPopup(in);
    if (i < MenuBar::maxEntries) bar.pullDowns[static_cast<std::size_t>(i)] = pullDown;
  }
  return bar;
}

namespace menufile {

std::string missingFileReport(const std::string& fileName, const std::string& header) {
  return "Cannot open the internal menu file " + fileName + " (looking for section " + header + ").";
}

std::string missingSectionReport(const std::string& fileName, const std::string& header) {
  return "The internal menu file " + fileName + " has no section " + header + ".";
}

}  // namespace menufile

}  // namespace qv
