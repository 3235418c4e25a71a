/*
 * Pins down the padding, trimming and conversion rules of the text helpers, above all for odd
 * widths, overlong input and text that is not a number.
 */
#include "screen/text_helpers.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(TextHelpers, CentreRepeatAndTrim) {
  // Of the 5 spare cells 2 go left and 3 go right.
  EXPECT_EQ(Centre("abc", ' ', 8), "  abc   ");
  EXPECT_EQ(Centre("Main Menus", ' ', 55), std::string(22, ' ') + "Main Menus" + std::string(23, ' '));
  EXPECT_EQ(Centre("longer than", '*', 5), "longer than");
  EXPECT_EQ(Centre("x", '-', 4), "-x--");
  EXPECT_EQ(RepeatChar('=', 0), "");
  EXPECT_EQ(RepeatChar('=', 3), "===");
  // The length stops at 255.
  EXPECT_EQ(RepeatChar('=', 300).size(), 255u);
  EXPECT_EQ(TrimRight("ab  c   ", ' '), "ab  c");
  EXPECT_EQ(RemoveChar(" a b  c ", ' '), "abc");
  EXPECT_EQ(StripEnds("[SEL]"), "SEL");
  EXPECT_EQ(StripEnds("x"), "");
  EXPECT_EQ(LowerCaseChar('Q'), 'q');
  EXPECT_EQ(LowerCaseChar('\x8E'), '\x8E');
}

TEST(TextHelpers, NumbersAndBits) {
  bool error = false;
  // The value is reduced modulo 256 without an error: 300 - 256 = 44.
  EXPECT_EQ(StrToByte("300", &error), 44);
  EXPECT_FALSE(error);
  EXPECT_EQ(StrToByte("  12", &error), 12);
  EXPECT_EQ(StrToByte("0012", &error), 1) << "three digits only";
  EXPECT_EQ(StrToByte("", &error), 0);
  EXPECT_TRUE(error);
  EXPECT_EQ(StrToByte("1x", &error), 0);
  EXPECT_TRUE(error);

  EXPECT_EQ(ShortStrToInt("  -1234", &error), -1234);
  EXPECT_FALSE(error);
  // Five digits are converted and the sixth is dropped.
  EXPECT_EQ(ShortStrToInt("123456", &error), 12345);
  EXPECT_EQ(ShortStrToInt("abc", &error), 0);
  EXPECT_TRUE(error);

  EXPECT_EQ(LongIntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(ByteToBits(5), "00000101");
  EXPECT_EQ(ByteToBits(128), "10000000");
  EXPECT_EQ(CountFields(""), 0);
  // Empty fields do not count, so the closing separator adds none.
  EXPECT_EQ(CountFields("one\xFEtwo\xFE"), 2);
  EXPECT_EQ(CountFields("\xFE\xFEone\xFE\xFE"), 1);
}

}  // namespace
}  // namespace qv
