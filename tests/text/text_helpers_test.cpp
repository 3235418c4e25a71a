/*
 * Pins down the text helpers by example: conversions to and from numbers, padding, trimming and
 * field counting. The tests share no state and can run in any order. Numeric conversions report
 * bad text through an optional error flag, so several checks read a value together with the flag
 * left by the call just before. Limits and odd corners matter more here than ordinary values.
 */
#include "text/text_helpers.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(TextHelpers, StrToIntTakesSixCharactersAndRefusesTrailingBlanks) {
  struct Case {
    const char* text;
    int value;
    bool error;
  } cases[] = {{"42", 42, false},    {"  -7", -7, false}, {"12 ", 0, true}, {"", 0, true},
               {"1234567", 0, true}, {"x", 0, true},      {"+5", 5, false}, {"99999", 0, true}};
  // Blanks are accepted before the number but not after it. "99999" is refused although it is all
  // digits, because it is beyond the 16-bit range, and the result is then 0.
  for (const Case& c : cases) {
    bool error = false;
    int value = strToInt(c.text, &error);
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(TextHelpers, ConversionsOfTheKit) {
  bool error = false;
  // Too large a number wraps instead of failing: 300 - 256 = 44.
  EXPECT_EQ(strToByte("300", &error), 44);
  EXPECT_FALSE(error);
  EXPECT_EQ(strToByte("", &error), 0);
  EXPECT_TRUE(error);
  EXPECT_EQ(strToByte("  12"), 12);
  EXPECT_EQ(strToByte("12x", &error), 0);
  EXPECT_TRUE(error);
  // Blanks are dropped even between digits. The flag was still true from the line before, so this
  // also shows that a good conversion clears it.
  EXPECT_DOUBLE_EQ(strToReal(" 1 2.5 ", &error), 12.5);
  EXPECT_FALSE(error);
  strToReal("1.2.3", &error);
  EXPECT_TRUE(error);
  // Where a real number goes wrong: the first wrong character, or one past the
  // end when the text stops too early.
  for (auto [text, position] : {std::pair{"12.5", 0},
                                {"-.5", 0},
                                {"1e3", 0},
                                {"7-.5", 2},
                                {"1.2.3", 4},
                                {"", 1},
                                {"-", 2},
                                {"1e", 3},
                                {"x1", 1}}) {
    // Positions count from 1, and 0 means the text is good: "1.2.3" fails at its second point, 4,
    // and "1e" at 3, one past its end.
    EXPECT_EQ(realErrorPosition(text), static_cast<std::size_t>(position)) << text;
  }
  EXPECT_EQ(shortStrToInt("-1234"), -1234);
}

TEST(TextHelpers, FormattingAndPadding) {
  EXPECT_EQ(formatReal(12.5), "12.5");
  EXPECT_EQ(formatReal(17), "17.0");
  EXPECT_EQ(formatReal(-3.25), "-3.25");
  EXPECT_EQ(formatReal(1.0 / 3), "0.333333");
  EXPECT_EQ(formatReal(2.0 / 3), "0.666667");
  EXPECT_EQ(formatReal(0), "0.0");
  EXPECT_EQ(formatReal(-0.0000001), "0.0");  // rounds to nothing: no sign
  EXPECT_EQ(formatReal(1234567890123.5), "1234567890123.5");
  // The width is a minimum: five characters come out although four were asked for.
  EXPECT_EQ(formatFixed(12.5, 4, 2), "12.50");
  EXPECT_EQ(formatFixed(0, 8, 6), "0.000000");
  EXPECT_EQ(formatFixed(-3.25, 8, 2), "   -3.25");
  EXPECT_EQ(centre("abc", ' ', 8), "  abc   ");
  EXPECT_EQ(centre("toolongtext", ' ', 4), "toolongtext");
  EXPECT_EQ(padLeft("", '0', 2), "00");
  EXPECT_EQ(padLeft("7", '0', 2), "07");
  EXPECT_EQ(padRight("ab", '.', 4), "ab..");
  // The second argument is a position counted from 1, not a length; a start past the end gives an
  // empty text.
  EXPECT_EQ(tail("hello", 5), "o");
  EXPECT_EQ(tail("hi", 5), "");
  EXPECT_EQ(head("hello", 2), "he");
  EXPECT_EQ(trim("  x  ", ' '), "x");
  EXPECT_EQ(upperCase("abz1"), "ABZ1");
  EXPECT_EQ(byteToBits(5), "00000101");
  // The literal is split because c and d are hex digits and would be read as part of the escape.
  EXPECT_EQ(countFields("ab\xFE"
                        "cd\xFE"),
            2);
  EXPECT_EQ(countFields(""), 0);
  EXPECT_EQ(stripEnds("[ML.06]"), "ML.06");
  EXPECT_EQ(repeatChar('x', 0), "");
  // Results stop at 255 characters, the most a length byte can describe.
  EXPECT_EQ(padRight("", 'x', 300).size(), 255u);
}

TEST(TextHelpers, CentreRepeatAndTrim) {
  EXPECT_EQ(centre("abc", ' ', 8), "  abc   ");
  // 45 blanks are left to share out, and the odd one goes to the right.
  EXPECT_EQ(centre("Main Menus", ' ', 55), std::string(22, ' ') + "Main Menus" + std::string(23, ' '));
  EXPECT_EQ(centre("longer than", '*', 5), "longer than");
  EXPECT_EQ(centre("x", '-', 4), "-x--");
  EXPECT_EQ(repeatChar('=', 0), "");
  EXPECT_EQ(repeatChar('=', 3), "===");
  EXPECT_EQ(repeatChar('=', 300).size(), 255u);
  EXPECT_EQ(trimRight("ab  c   ", ' '), "ab  c");
  EXPECT_EQ(removeChar(" a b  c ", ' '), "abc");
  EXPECT_EQ(stripEnds("[SEL]"), "SEL");
  EXPECT_EQ(stripEnds("x"), "");
  EXPECT_EQ(lowerCaseChar('Q'), 'q');
  EXPECT_EQ(lowerCaseChar('\x8E'), '\x8E');
}

TEST(TextHelpers, NumbersAndBits) {
  bool error = false;
  EXPECT_EQ(strToByte("300", &error), 44);
  EXPECT_FALSE(error);
  EXPECT_EQ(strToByte("  12", &error), 12);
  // Only "001" is read. The leading blanks of "  12" above do not count towards the three.
  EXPECT_EQ(strToByte("0012", &error), 1) << "three digits only";
  EXPECT_EQ(strToByte("", &error), 0);
  EXPECT_TRUE(error);
  EXPECT_EQ(strToByte("1x", &error), 0);
  EXPECT_TRUE(error);

  EXPECT_EQ(shortStrToInt("  -1234", &error), -1234);
  EXPECT_FALSE(error);
  // Cut to five digits, unlike strToInt, and not held to 16 bits.
  EXPECT_EQ(shortStrToInt("123456", &error), 12345);
  EXPECT_EQ(shortStrToInt("abc", &error), 0);
  EXPECT_TRUE(error);

  EXPECT_EQ(longIntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(byteToBits(5), "00000101");
  EXPECT_EQ(byteToBits(128), "10000000");
  EXPECT_EQ(countFields(""), 0);
  EXPECT_EQ(countFields("one\xFEtwo\xFE"), 2);
  // Empty fields are not counted, so leading, trailing and doubled separators make no difference.
  EXPECT_EQ(countFields("\xFE\xFEone\xFE\xFE"), 1);
}

}  // namespace
}  // namespace qv
