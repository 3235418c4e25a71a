#include "fields/number_field_editor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fields/field_fixture.h"

namespace qv {
namespace {

// Integer fields are placed by their right edge and decimal fields by their point. With the
// default widths the first covers columns 17 to 20 and the second columns 36 to 42.
constexpr int lastColumn = 20, point = 40, row = 6, window = 16;

// Keys as numbers: a negative one is an extended key with that scan code.
using Keys = std::vector<int>;

struct NumberFieldTest : ::testing::Test, testing::FieldFixture {
  void keys(const Keys& codes) {
    for (int c : codes) {
      if (c < 0)
        m.input.extended(static_cast<std::uint8_t>(-c));
      else
        m.input.byte(static_cast<std::uint8_t>(c));
    }
  }
  std::int16_t integer(std::int16_t number, const Keys& typed, int width = 4) {
    keys(typed);
    numbers.editIntegerField(number,
                             {.column = lastColumn, .row = row, .window = window, .width = width, .helpKey = "USR01"});
    EXPECT_TRUE(m.input.empty());
    return number;
  }
  double decimal(double number, const Keys& typed, int intWidth = 4, int fracWidth = 2) {
    keys(typed);
    numbers.editDecimalField(
        number,
        {.column = point, .row = row, .window = window, .width = intWidth, .fracWidth = fracWidth, .helpKey = "XXXXX"});
    EXPECT_TRUE(m.input.empty());
    return number;
  }
  std::string integerShown(int width = 4) { return m.video.text(lastColumn - width + 1, row, width); }
  std::string decimalShown(int intWidth = 4, int fracWidth = 2) {
    return m.video.text(point - intWidth, row, intWidth + 1 + fracWidth);
  }
};

struct IntegerCase {
  const char* name;
  std::int16_t start;
  Keys keys;  // Enter follows
  std::int16_t number;
  std::string shown;  // after the edit, width 4
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }

class IntegerEntry : public NumberFieldTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerEntry, GivesTheNumber) {
  Keys typed = GetParam().keys;
  typed.push_back(13);
  EXPECT_EQ(integer(GetParam().start, typed), GetParam().number);
  EXPECT_EQ(integerShown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, IntegerEntry,
    ::testing::Values(IntegerCase{"DigitsPushLeft", 25, {'1', '2', '3'}, 123, " 123"},
                      IntegerCase{"DigitsBeyondTheWidthAreNotStored", 25, {'1', '2', '3', '4', '5'}, 1234, "1234"},
                      IntegerCase{"MinusFirst", 25, {'-', '7'}, -7, "  -7"},
                      IntegerCase{"SecondMinusIgnored", 25, {'-', '-', '7'}, -7, "  -7"},
                      IntegerCase{"MinusAfterADigitIsNoNumber", 25, {'7', '-'}, 0, "  7-"},
                      IntegerCase{"MinusAloneIsNoNumber", 25, {'-'}, 0, "   -"},
                      // A "-" that found the field full is not stored but blocks the next one.
                      IntegerCase{"MinusIntoAFullFieldStillCounts", 25, {'1', '2', '3', '4', '-', 8, '-'}, 123, " 123"},
                      IntegerCase{"EmptyingTheFieldAllowsMinusAgain", 25, {'-', 8, '-', '5'}, -5, "  -5"},
                      IntegerCase{"NothingTypedKeepsTheValue", 25, {}, 25, "  25"},
                      IntegerCase{"NegativeValueKept", -12, {}, -12, " -12"},
                      IntegerCase{"BackspaceShiftsRight", 25, {'1', '2', 8, '3'}, 13, "  13"},
                      IntegerCase{"DelAsBackspace", 25, {'1', '2', 127}, 1, "   1"},
                      // Deleted down to nothing counts as nothing typed.
                      IntegerCase{"DeletedToEmptyKeepsTheValue", 25, {'1', '2', 8, 8}, 25, "  25"},
                      IntegerCase{"OtherKeysIgnored", 25, {27, 'a', ' ', -72, '9'}, 9, "   9"},
                      IntegerCase{"ExtendedDigitScanCodesAreNoDigits", 25, {-'5', '6'}, 6, "   6"}),
    [](const auto& p) { return std::string(p.param.name); });

// Each digit is tested against the range before it is added. After 9999 another 9 would make
// 99999, so it is dropped and the field keeps four digits. The range is not symmetric: -3276 takes
// an 8 to give -32768 but refuses a 9.
TEST_F(NumberFieldTest, ADigitThatWouldPassTheSixteenBitRangeIsNotTaken) {
  // Five digits of a prompt's field: 99999 cannot be held, and must not turn into 0.
  EXPECT_EQ(integer(0, {'9', '9', '9', '9', '9', 13}, 5), 9999);
  EXPECT_EQ(integerShown(5), " 9999");
  EXPECT_EQ(integer(0, {'3', '2', '7', '6', '7', 13}, 5), 32767);
  EXPECT_EQ(integer(0, {'-', '3', '2', '7', '6', '9', 13}, 6), -3276);
  EXPECT_EQ(integer(0, {'-', '3', '2', '7', '6', '8', 13}, 6), -32768);
  EXPECT_EQ(integerShown(6), "-32768");
}

TEST_F(NumberFieldTest, IntegerFieldShowsWhatIsTypedRightAligned) {
  std::vector<std::string> shown;
  // Runs before the key takes effect, so each entry shows the result of the key before it.
  m.input.onKeyRead = [&] { shown.push_back(integerShown()); };
  EXPECT_EQ(integer(25, {'1', '2', 8, 8, 13}), 25);
  // The field as each key is read: the old value, then 1, 12, 1 and 0.
  EXPECT_EQ(shown, (std::vector<std::string>{"  25", "   1", "  12", "   1", "   0"}));
}

// The digits push left, so the cursor stays on the last column throughout and after the edit.
TEST_F(NumberFieldTest, IntegerFieldEditsInAccentAndRestsInBody) {
  std::uint8_t during = 0;
  m.input.onKeyRead = [&] { during = m.video.attr(lastColumn, row); };
  integer(5, {'7', 13});
  EXPECT_EQ(during, editing);
  for (int c = lastColumn - 3; c <= lastColumn; ++c) EXPECT_EQ(m.video.attr(c, row), resting) << c;
  int cursorColumn = 0, cursorRow = 0;
  m.video.cursor(cursorColumn, cursorRow);
  EXPECT_EQ(cursorColumn, lastColumn);
  EXPECT_EQ(cursorRow, row);
}

TEST_F(NumberFieldTest, TheCursorShowsWhileEitherFieldEditsAndGoesAfter) {
  std::vector<bool> shown;
  m.input.onKeyRead = [&] { shown.push_back(m.video.cursorShown()); };
  integer(5, {'7', 13});
  EXPECT_FALSE(m.video.cursorShown());
  // The integer part, then the fraction part.
  decimal(1.5, {'2', '.', '3', 13});
  // Two reads for the integer field and four for the decimal one.
  EXPECT_EQ(shown, std::vector<bool>(6, true));
  EXPECT_FALSE(m.video.cursorShown());
}

TEST_F(NumberFieldTest, EndingKeysOfTheCores) {
  // The integer core ends on the point too; the fraction core ignores it.
  // Extended keys count by their scan code: Alt-O 24, Alt-[ 26, Alt-C 46.
  for (int code : {5, 9, 13, 24, 26, int{'.'}, -24, -26, -46}) {
    std::string text;
    // Esc comes first to show that it neither ends the core nor enters the text.
    keys({27, '4', code});
    // Plain and extended keys give the same result, hence the comparison without the sign. Scan
    // code 46 equals the character code of the point, so Alt-C ends the integer core as the point
    // does.
    EXPECT_EQ(numbers.runIntegerEditor(text, lastColumn, row, 4, editing, "K"), std::abs(code)) << code;
    EXPECT_EQ(text, "4");
  }
  for (int code : {5, 9, 13, 24, 26, -24, -26}) {
    std::string text;
    // The point before the 4 must leave no trace in the text.
    keys({27, '.', '4', code});
    EXPECT_EQ(numbers.runFractionEditor(text, point, row, 2, editing, "K"), std::abs(code)) << code;
    EXPECT_EQ(text, "4");
  }
  EXPECT_TRUE(m.input.empty());
  std::string text;
  // Scan code 46 counts as a point here too and is ignored. The core therefore asks for another
  // key, and the empty script throws, which proves that it had not ended.
  keys({'4', -46});
  EXPECT_THROW(numbers.runFractionEditor(text, point, row, 2, editing, "K"), testing::ScriptExhausted);
}

TEST_F(NumberFieldTest, F1ShowsTheFieldsTopicAndTheEntryGoesOn) {
  // The 1 typed before the help must survive it: the 2 after it makes 12.
  EXPECT_EQ(integer(25, {'1', -scan::f1, '2', 13}), 12);
  ASSERT_EQ(help.calls.size(), 1u);
  EXPECT_EQ(help.calls[0].key, "USR01");
  EXPECT_EQ(help.calls[0].modeLabel, "   HELP   ");
  EXPECT_EQ(m.video.text(71, 1, 10), "   EDIT   ");

  std::vector<bool> shown;
  m.input.onKeyRead = [&] { shown.push_back(m.video.cursorShown()); };
  EXPECT_DOUBLE_EQ(decimal(12.5, {'.', -scan::f1, '7', 13}), 12.7);
  ASSERT_EQ(help.calls.size(), 2u);
  EXPECT_EQ(help.calls[1].key, "XXXXX");
  // No caret over the help; it comes back for the keys after it.
  EXPECT_FALSE(help.calls[0].cursorShown || help.calls[1].cursorShown);
  // Four keys but five reads, because an extended key arrives as a zero followed by its scan code.
  EXPECT_EQ(shown, std::vector<bool>(5, true));
}

struct DecimalCase {
  const char* name;
  double start;
  // Unlike IntegerCase, these hold their own ending key, since some cases end with Ctrl-Z instead
  // of Enter.
  Keys keys;
  double number;
  std::string shown;  // integer part of 4, point, fraction of 2
};

void PrintTo(const DecimalCase& c, std::ostream* os) { *os << c.name; }

class DecimalEntry : public NumberFieldTest, public ::testing::WithParamInterface<DecimalCase> {};

TEST_P(DecimalEntry, GivesTheNumber) {
  // The parts are joined into a binary fraction, so the comparison allows for rounding in the last
  // places.
  EXPECT_DOUBLE_EQ(decimal(GetParam().start, GetParam().keys), GetParam().number);
  EXPECT_EQ(decimalShown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DecimalEntry,
    ::testing::Values(DecimalCase{"IntegerPointFraction", 12.5, {'3', '.', '7', 13}, 3.7, "   3.70"},
                      DecimalCase{"EnterKeepsBoth", 12.5, {13}, 12.5, "  12.50"},
                      DecimalCase{"NewIntegerKeepsTheFraction", 12.5, {'8', 13}, 8.5, "   8.50"},
                      DecimalCase{"WholeNumberStaysWhole", 12.0, {13}, 12.0, "  12.00"},
                      DecimalCase{"FractionOnly", 12.5, {'.', '2', '5', 13}, 12.25, "  12.25"},
                      DecimalCase{"FractionFullIgnoresMore", 12.5, {9, '1', '2', '3', 13}, 12.12, "  12.12"},
                      DecimalCase{"FractionBackspace", 12.5, {'.', '2', '5', 8, '7', 13}, 12.27, "  12.27"},
                      DecimalCase{"FractionDeletedToEmptyKeepsIt", 12.5, {'.', '2', 8, 13}, 12.5, "  12.50"},
                      DecimalCase{"PointIgnoredInTheFraction", 12.5, {'.', '.', '3', 13}, 12.3, "  12.30"},
                      DecimalCase{"NegativeInteger", 12.5, {'-', '3', '.', '2', '5', 13}, -3.25, "  -3.25"},
                      DecimalCase{"NegativeValueKept", -3.25, {13}, -3.25, "  -3.25"},
                      // Back in the integer part it starts from the call's value again.
                      DecimalCase{"SecondVisitToTheIntegerKeepsTheCallsValue", 12.5, {'3', 9, 9, 13}, 12.5, "  12.50"},
                      DecimalCase{"CtrlXAndCtrlEMoveAcross", 12.5, {'3', 24, '9', 5, '4', 13}, 4.9, "   4.90"},
                      // Ctrl-Z ends the edit where it stands.
                      DecimalCase{"CtrlZEndsInTheIntegerPart", 12.5, {'6', 26}, 6.5, "   6.50"},
                      DecimalCase{"CtrlZEndsInTheFraction", 12.5, {9, '1', 26}, 12.1, "  12.10"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(NumberFieldTest, DecimalFieldShowsTheValueAroundThePointInEditingColours) {
  std::string before;
  std::uint8_t attribute = 0;
  m.input.onKeyRead = [&] {
    // Keeps the first look only. The attribute comes from the first fraction cell, which has the
    // editing colour although the integer part is being edited.
    if (before.empty()) {
      before = decimalShown();
      attribute = m.video.attr(point + 1, row);
    }
  };
  decimal(12.5, {13});
  EXPECT_EQ(before, "  12.50");
  EXPECT_EQ(attribute, editing);
  for (int c = point - 4; c <= point + 2; ++c) EXPECT_EQ(m.video.attr(c, row), resting) << c;
}

TEST_F(NumberFieldTest, DecimalFieldOfThePromptsStartsAtZero) {
  // Eight integer and six fraction places make 15 cells, and the fraction 1 is filled up with
  // zeros.
  EXPECT_DOUBLE_EQ(decimal(0, {'2', '5', '.', '1', 13}, 8, 6), 25.1);
  EXPECT_EQ(decimalShown(8, 6), "      25.100000");
}

TEST_F(NumberFieldTest, DecimalFieldReportsWhereTheNumberGoesWrong) {
  std::vector<std::uint32_t> pauses;
  // Collects the length of each pause, so the test can check the three seconds for which the
  // report stands.
  m.clock.onPause = [&](std::uint32_t ms) { pauses.push_back(ms); };
  // "7-.5": the minus sign at position 2.
  EXPECT_EQ(decimal(12.5, {'7', '-', 13}), 0.0);
  EXPECT_EQ(pauses, (std::vector<std::uint32_t>{3000}));
  // At the text cursor, which the integer part left on its last column, each
  // followed by a line break.
  EXPECT_EQ(m.video.text(point - 1, row, 1), "2");
  // The position went to column 39, the last integer cell. The line break after it puts the
  // offending character at the start of the next row.
  EXPECT_EQ(m.video.text(1, row + 1, 1), "-");
}

}  // namespace
}  // namespace qv
