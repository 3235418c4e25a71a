/*
 * Keeps the command lines in a fixed array indexed from 1 and fills it from a string cut at the
 * separator. Reads outside the range give an empty string and writes there are dropped, so callers
 * may look past the end. splitCommandString() replaces the whole content, while insertAfter() and
 * removeAfter() shift entries in place and adjust the count.
 */
#include "command/command_line_table.h"

#include <algorithm>

#include "text/text_helpers.h"

namespace qv {

namespace {
// line() returns this by reference, so it has to live as long as the program.
const std::string emptyLine;
}

const std::string& CommandLineTable::line(int n) const {
  return n >= 1 && n <= commandLineLimit ? lines_[static_cast<std::size_t>(n)] : emptyLine;
}

// The count stays as it is; whoever fills the table sets it with setCount().
void CommandLineTable::setLine(int n, std::string_view text) {
  if (n >= 1 && n <= commandLineLimit) lines_[static_cast<std::size_t>(n)] = head(text, commandLineWidth);
}

void CommandLineTable::clear() {
  for (std::string& l : lines_) l.clear();
  count_ = 0;
}

// With after = 3 and howMany = 2, entry 255 takes 253 and so on down to entry 6, which takes 4;
// then 4 and 5 receive the new lines.
void CommandLineTable::insertAfter(int after, const std::array<std::string, commandLineLimit + 1>& lines, int howMany) {
  if (howMany <= 0) return;
  // From the last entry backwards, each entry moves down by howMany; entries
  // pushed past the end fall off.
  for (int n = commandLineLimit; n > after + howMany; --n)
    lines_[static_cast<std::size_t>(n)] = std::move(lines_[static_cast<std::size_t>(n - howMany)]);
  for (int j = 1; j <= howMany && after + j <= commandLineLimit; ++j)
    lines_[static_cast<std::size_t>(after + j)] = lines[static_cast<std::size_t>(j)];
  count_ = std::min(commandLineLimit, count_ + howMany);
}

void CommandLineTable::removeAfter(int after, int howMany) {
  if (howMany <= 0) return;
  // Going upwards reads each source before it is overwritten. With after = 3 and howMany = 2,
  // entry 4 takes 6, and entries 254 and 255 become empty.
  for (int n = after + 1; n <= commandLineLimit; ++n) {
    int from = n + howMany;
    lines_[static_cast<std::size_t>(n)] =
        from <= commandLineLimit ? std::move(lines_[static_cast<std::size_t>(from)]) : std::string();
  }
  count_ = std::max(after, count_ - howMany);
}

int splitCommandString(std::string_view text, CommandLineTable& table) {
  // Without this, entries left from a longer string could run after the new commands.
  table.clear();
  int count = 0;
  bool inRun = false;
  for (char c : text) {
    if (c == fieldSeparator) {
      inRun = false;
    } else if (!inRun) {
      inRun = true;
      ++count;
    }
  }
  count = std::min(count, commandLineLimit);
  std::string rest(text);
  for (int i = 1; i <= count; ++i) {
    rest = trimLeft(rest, ' ');
    std::string::size_type mark = rest.find(fieldSeparator);
    table.setLine(i, mark == std::string::npos ? rest : rest.substr(0, mark));
    rest = mark == std::string::npos ? std::string() : rest.substr(mark + 1);
  }
  table.setCount(count);
  return count;
}

}  // namespace qv
