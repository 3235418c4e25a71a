#include "command/code_table.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// The code letters of the language and the family each belongs to, written
// from the language's own table of codes.
TEST(CodeTable, EveryCodeReachesItsFamilyInEitherCase) {
  const struct {
    const char* codes;
    std::string_view family;
  } expected[] = {
      {"*-+E", "batch lines"},
      {"J~LX", "relaunch and jumps"},
      {"MI", "repeat and include"},
      {"R", "run now"},
      {"W%?!DP", "prompts and variables"},
      {"C", "calculator"},
      {"TB", "command timer"},
      {"V", "settings codes"},
  };
  EXPECT_EQ(codeTable().size(), std::size(expected));
  for (const auto& row : expected) {
    for (char code : std::string(row.codes)) {
      const char lower = static_cast<char>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
      for (char c : {code, lower}) {
        const CodeTableRow* found = codeTableRow(c);
        ASSERT_NE(found, nullptr) << c;
        EXPECT_EQ(found->family, row.family) << c;
      }
    }
  }
}

TEST(CodeTable, OtherCharactersAreNoCode) {
  for (char c : std::string("QAZq0] [\xFE")) EXPECT_EQ(codeTableRow(c), nullptr) << c;
  EXPECT_EQ(codeTableRow('\0'), nullptr);  // "[" at the end of a line
}

}  // namespace
}  // namespace qv
