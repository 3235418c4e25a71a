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
    CodeFamily family;
  } expected[] = {
      {"*-+E", CodeFamily::batchLines},
      {"J~LX", CodeFamily::relaunchAndJumps},
      {"MI", CodeFamily::repeatAndInclude},
      {"R", CodeFamily::runNow},
      {"W%?!DP", CodeFamily::promptsAndVariables},
      {"C", CodeFamily::calculator},
      {"TBV", CodeFamily::notBuiltYet},
  };
  for (const auto& row : expected) {
    for (char code : std::string(row.codes)) {
      EXPECT_EQ(codeFamily(code), row.family) << code;
      const char lower = static_cast<char>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
      EXPECT_EQ(codeFamily(lower), row.family) << lower;
    }
  }
}

TEST(CodeTable, OtherCharactersAreNoCode) {
  for (char c : std::string("QAZq0] [\xFE")) EXPECT_EQ(codeFamily(c), CodeFamily::none) << c;
  EXPECT_EQ(codeFamily('\0'), CodeFamily::none);  // "[" at the end of a line
}

}  // namespace
}  // namespace qv
