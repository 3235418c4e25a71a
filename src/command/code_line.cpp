/*
 * Takes numbers and a menu location out of a code line by position; a line that ends early gives 0
 * or a shorter string.
 */
#include "command/code_line.h"

#include <algorithm>

#include "text/text_helpers.h"

namespace qv {

int digitsAt(const std::string& line, std::size_t position, std::size_t width) {
  return strToInt(position <= line.size() ? line.substr(position - 1, width) : std::string());
}

std::string locationArgument(const std::string& line) { return line.substr(std::min<std::size_t>(4, line.size()), 6); }

}  // namespace qv
