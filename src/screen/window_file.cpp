/*
 * Fills the window table in one pass over a text file: it skips to the marker line, then cuts each
 * later line into six numbers and hands them to Windows::defineWindow. Both halts end the run, so
 * the loop at the end only sees lines that were read and that follow a marker.
 */
#include "screen/window_file.h"

#include <array>
#include <vector>

#include "screen/system_helpers.h"
#include "text/file_lines.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr const char* marker = "[IDF]";
constexpr const char* missingText = "Window Definition Master File is Missing...    System Halted!!!";
constexpr const char* corruptText = "Window Definition Master File is Corrupt...    System Halted!!!";
constexpr std::size_t lineLimit = 80;

struct Field {
  std::size_t start;  // 1-based column
  std::size_t width;
};
constexpr std::array<Field, 6> fields{{{1, 4}, {5, 3}, {8, 3}, {11, 3}, {14, 3}, {17, 3}}};

}  // namespace

void readWindowFile(const std::string& fileName, Windows& windows, Disk& disk, VideoKit& video, Clock& clock) {
  std::vector<std::string> lines;
  if (!readFileLines(disk, fileName, lineLimit, lines)) haltWithMessage(video, clock, missingText, 2500);
  std::size_t next = 0;
  while (next < lines.size() && lines[next] != marker) ++next;
  // The marker needs a line after it. In a file of 10 lines, a marker at index 9 gives 10 >= 10
  // and halts, and so does no marker at all, which leaves next at 10.
  if (next + 1 >= lines.size()) haltWithMessage(video, clock, corruptText, 2500);
  for (++next; next < lines.size(); ++next) {
    std::array<std::uint8_t, 6> values{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A field with no number reads as 0; nobody looks at the conversion flag here.
      bool conversionError = false;
      values[i] = strToByte(head(tail(lines[next], fields[i].start), fields[i].width), &conversionError);
    }
    // A blank line reads as six zeros, so its window number 0 skips it. A number that comes twice
    // keeps the later line.
    if (values[0] < 1 || values[0] > Windows::count) continue;
    windows.defineWindow(values[0], values[1], values[2], values[3], values[4], values[5]);
  }
}

}  // namespace qv
