/*
 * Runs withoutPadding over capability strings: a terminfo delay, a number with optional * and /
 * between $< and >, vanishes wherever it stands, and whatever lacks that form stays unchanged.
 */
#include "platform/terminal/terminal_controls.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(TerminalControls, TerminfoPaddingIsRemovedAndNothingElse) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[5;10H$<5>", "\x1b[5;10H"},
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"$<2*/>\x1b[K$<3>", "\x1b[K"},
      {"\x1b[m$$<5>", "\x1b[m$"},
      {"$<1.5*>x", "x"},
      {"cost $5", "cost $5"},
      {"$<>", "$<>"},
      {"$<abc>", "$<abc>"},
      {"$<5", "$<5"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(withoutPadding(in), out) << ::testing::PrintToString(in);
}

}  // namespace
}  // namespace qv
