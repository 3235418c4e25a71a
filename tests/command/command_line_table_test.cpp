/*
 * Checks how a command string is split into numbered lines, and how inserting and removing blocks
 * shifts the lines after them within the table's limit.
 */
#include "command/command_line_table.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(splitCommandString, CountsRunsAndDropsLeadingBlanks) {
  CommandLineTable table;
  EXPECT_EQ(splitCommandString("  DIR /W \xFE  CLS", table), 2);
  EXPECT_EQ(table.line(1), "DIR /W ");  // trailing blanks stay
  EXPECT_EQ(table.line(2), "CLS");
  // The literal is in two pieces because "D" is a hex digit and would join the \xFE escape. The
  // empty second command is counted, but "DIR" after it is not.
  EXPECT_EQ(splitCommandString("CD \\TOOLS\xFE\xFE"
                               "DIR",
                               table),
            2);
  EXPECT_EQ(table.line(1), "CD \\TOOLS");
  EXPECT_EQ(table.line(2), "");  // the empty command ends the walk
  EXPECT_EQ(splitCommandString("", table), 0);
  EXPECT_EQ(table.line(1), "");
  EXPECT_EQ(splitCommandString(std::string(200, 'x'), table), 1);
  EXPECT_EQ(table.line(1).size(), 80u);
}

TEST(CommandLineTable, InsertingPastTheLimitKeepsTheFirst255) {
  CommandLineTable table;
  std::string text;
  for (int i = 0; i < 120; ++i) text += (i ? "\xFE" : "") + std::string("L") + std::to_string(i);
  ASSERT_EQ(splitCommandString(text, table), 120);
  std::array<std::string, commandLineLimit + 1> block{};
  for (int j = 1; j <= 200; ++j) block[static_cast<std::size_t>(j)] = "N";
  table.insertAfter(1, block, 200);
  EXPECT_EQ(table.count(), 255);
  EXPECT_EQ(table.line(1), "L0");
  EXPECT_EQ(table.line(201), "N");
  EXPECT_EQ(table.line(202), "L1");
  EXPECT_EQ(table.line(255), "L54");
  table.removeAfter(1, 200);
  EXPECT_EQ(table.line(2), "L1");
  EXPECT_EQ(table.line(56), "");
}

}  // namespace
}  // namespace qv
