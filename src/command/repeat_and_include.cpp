/*
 * Changes the line table behind the current line, so that the interpreter's walk meets the new
 * lines next. Inserted lines may be codes themselves; even an option that includes itself comes to
 * an end, because the walk only moves forward and stops at entry 255.
 */
#include "command/repeat_and_include.h"

#include <algorithm>
#include <array>

#include "command/code_line.h"

namespace qv {

LineFlow RepeatAndInclude::processLine(char code, const std::string& line, TranslationState& translation) {
  if (code == 'M') repeat(line, translation.currentLine);
  if (code == 'I') include(line, translation.currentLine);
  return LineFlow::next;
}

void RepeatAndInclude::repeat(const std::string& line, int n) {
  const int a = digitsAt(line, 5, 1);
  const int b = digitsAt(line, 7, 1);
  if (a <= 0) return;
  std::array<std::string, commandLineLimit + 1> block{};
  // The block is copied out first, since each insertion shifts the entries it came from.
  for (int j = 1; j <= a; ++j) block[static_cast<std::size_t>(j)] = lines_.line(n + j);
  // A count missing from the line also reads as 0.
  if (b == 0) {
    // Running a lines zero times drops them.
    lines_.removeAfter(n, std::min(a, std::max(0, lines_.count() - n)));
    return;
  }
  // The block already stands there once, so it is added b - 1 times: "[M] 2 3" inserts two copies
  // and makes 6 lines.
  for (int k = 1; k < b; ++k) lines_.insertAfter(n, block, a);
}

void RepeatAndInclude::include(const std::string& line, int n) {
  const int level = digitsAt(line, 5, 2);
  const int page = digitsAt(line, 7, 1);
  const int box = digitsAt(line, 8, 1);
  const int option = digitsAt(line, 9, 2);
  // optionBuffer may hold the editor's clipboard: when the read fails it is
  // not split, so nothing nobody chose can run.
  if (files_.readOneOption(level, page, box, option) != dos::ok) return;
  // Splitting clears its target, so it needs a table of its own; the shared one still holds the
  // lines being walked.
  CommandLineTable included;
  const int k = splitCommandString(tables_.optionBuffer.commandString.view(), included);
  std::array<std::string, commandLineLimit + 1> block{};
  for (int j = 1; j <= k; ++j) block[static_cast<std::size_t>(j)] = included.line(j);
  lines_.insertAfter(n, block, k);
}

}  // namespace qv
