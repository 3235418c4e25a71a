/*
 * Pins down how the text helpers convert numbers, format reals and pad, cut or count text, by
 * calling them with literal input and comparing the results. The tests share no state. Many cases
 * sit at limits: the few characters a conversion looks at, values that wrap or are refused,
 * results cut at 255 characters. A failed integer conversion gives 0 and sets the error flag.
 */
#include "text/text_helpers.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Leading blanks and a plus sign pass. 99999 is all digits and still refused, since it does not
// fit a signed 16-bit number.
TEST(TextHelpers, StrToIntTakesSixCharactersAndRefusesTrailingBlanks) {
  struct Case {
    const char* text;
    int value;
    bool error;
  } cases[] = {{"42", 42, false},     {"  -7", -7, false}, {"12 ", 0, true},  {"", 0, true},
               {"1234567", 0, true}, {"x", 0, true},      {"+5", 5, false}, {"99999", 0, true}};
  for (const Case& c : cases) {
    bool error = false;
    int value = StrToInt(c.text, &error);
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(TextHelpers, ConversionsOfTheKit) {
  bool error = false;
  // 300 is not an error: the value wraps to 300 - 256 = 44.
  EXPECT_EQ(StrToByte("300", &error), 44);
  EXPECT_FALSE(error);
  EXPECT_EQ(StrToByte("", &error), 0);
  EXPECT_TRUE(error);
  EXPECT_EQ(StrToByte("  12"), 12);
  EXPECT_EQ(StrToByte("12x", &error), 0);
  EXPECT_TRUE(error);
  // The flag is still true from the call before, so this also shows that success clears it. Blanks
  // are dropped even between digits.
  EXPECT_DOUBLE_EQ(StrToReal(" 1 2.5 ", &error), 12.5);
  EXPECT_FALSE(error);
  StrToReal("1.2.3", &error);
  EXPECT_TRUE(error);
  // Where a real number goes wrong: the first wrong character, or one past the
  // end when the text stops too early.
  for (auto [text, position] : {std::pair{"12.5", 0}, {"-.5", 0}, {"1e3", 0}, {"7-.5", 2}, {"1.2.3", 4},
                                {"", 1}, {"-", 2}, {"1e", 3}, {"x1", 1}}) {
    EXPECT_EQ(RealErrorPosition(text), static_cast<std::size_t>(position)) << text;
  }
  EXPECT_EQ(ShortStrToInt("-1234"), -1234);
}

TEST(TextHelpers, FormattingAndPadding) {
  EXPECT_EQ(FormatReal(12.5), "12.5");
  EXPECT_EQ(FormatReal(17), "17.0");
  EXPECT_EQ(FormatReal(-3.25), "-3.25");
  EXPECT_EQ(FormatReal(1.0 / 3), "0.333333");
  EXPECT_EQ(FormatReal(2.0 / 3), "0.666667");
  EXPECT_EQ(FormatReal(0), "0.0");
  EXPECT_EQ(FormatReal(-0.0000001), "0.0");  // rounds to nothing: no sign
  EXPECT_EQ(FormatReal(1234567890123.5), "1234567890123.5");
  EXPECT_EQ(FormatFixed(12.5, 4, 2), "12.50");
  EXPECT_EQ(FormatFixed(0, 8, 6), "0.000000");
  EXPECT_EQ(FormatFixed(-3.25, 8, 2), "   -3.25");
  // Of the 5 spare columns 2 go left and 3 right: the odd one goes to the right.
  EXPECT_EQ(Centre("abc", ' ', 8), "  abc   ");
  EXPECT_EQ(Centre("toolongtext", ' ', 4), "toolongtext");
  EXPECT_EQ(PadLeft("", '0', 2), "00");
  EXPECT_EQ(PadLeft("7", '0', 2), "07");
  EXPECT_EQ(PadRight("ab", '.', 4), "ab..");
  // Positions count from 1, so position 5 of a five-letter text is its last letter.
  EXPECT_EQ(Tail("hello", 5), "o");
  EXPECT_EQ(Tail("hi", 5), "");
  EXPECT_EQ(Head("hello", 2), "he");
  EXPECT_EQ(Trim("  x  ", ' '), "x");
  EXPECT_EQ(UpperCase("abz1"), "ABZ1");
  EXPECT_EQ(ByteToBits(5), "00000101");
  // The literal is split because c and d are hex digits and would be read as part of the escape.
  EXPECT_EQ(CountFields("ab\xFE" "cd\xFE"), 2);
  EXPECT_EQ(CountFields(""), 0);
  EXPECT_EQ(StripEnds("[ML.06]"), "ML.06");
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(PadRight("", 'x', 300).size(), 255u);
}

TEST(TextHelpers, CentreRepeatAndTrim) {
  EXPECT_EQ(Centre("abc", ' ', 8), "  abc   ");
  EXPECT_EQ(Centre("Main Menus", ' ', 55), std::string(22, ' ') + "Main Menus" + std::string(23, ' '));
  EXPECT_EQ(Centre("longer than", '*', 5), "longer than");
  EXPECT_EQ(Centre("x", '-', 4), "-x--");
  EXPECT_EQ(RepeatChar('=', 0), "");
  EXPECT_EQ(RepeatChar('=', 3), "===");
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
  EXPECT_EQ(StrToByte("300", &error), 44);
  EXPECT_FALSE(error);
  // Leading blanks do not count towards the three characters, or this would give 1.
  EXPECT_EQ(StrToByte("  12", &error), 12);
  EXPECT_EQ(StrToByte("0012", &error), 1) << "three digits only";
  EXPECT_EQ(StrToByte("", &error), 0);
  EXPECT_TRUE(error);
  EXPECT_EQ(StrToByte("1x", &error), 0);
  EXPECT_TRUE(error);

  EXPECT_EQ(ShortStrToInt("  -1234", &error), -1234);
  EXPECT_FALSE(error);
  // Five characters are used, so the 6 is dropped.
  EXPECT_EQ(ShortStrToInt("123456", &error), 12345);
  EXPECT_EQ(ShortStrToInt("abc", &error), 0);
  EXPECT_TRUE(error);

  // Written as a subtraction because 2147483648 does not fit a 32-bit int.
  EXPECT_EQ(LongIntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(ByteToBits(5), "00000101");
  EXPECT_EQ(ByteToBits(128), "10000000");
  EXPECT_EQ(CountFields(""), 0);
  EXPECT_EQ(CountFields("one\xFEtwo\xFE"), 2);
  // Empty pieces between separators are not counted.
  EXPECT_EQ(CountFields("\xFE\xFEone\xFE\xFE"), 1);
}

}  // namespace
}  // namespace qv
