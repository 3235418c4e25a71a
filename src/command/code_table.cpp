#include "command/code_table.h"

#include <array>

#include "text/text_helpers.h"

namespace qv {

namespace {

// Codes are looked up upper-cased, so a lower-case letter in a row would never
// be reached, and a code in two rows would reach only the first of them.
constexpr bool eachCodeReachable() {
  std::array<int, 256> rows{};
  for (const CodeTableRow& row : codeTable)
    for (char c : row.codes)
      if ((c >= 'a' && c <= 'z') || ++rows[static_cast<unsigned char>(c)] > 1) return false;
  return true;
}
static_assert(eachCodeReachable());

}  // namespace

CodeFamily codeFamily(char code) {
  const char upper = UpperCaseChar(code);
  for (const CodeTableRow& row : codeTable)
    if (row.codes.find(upper) != std::string_view::npos) return row.family;
  return CodeFamily::none;
}

}  // namespace qv
