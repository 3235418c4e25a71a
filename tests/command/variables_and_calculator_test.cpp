/*
 * Translates one command string per case and compares the batch it leaves, for the references %1
 * to %9 to stored texts and #1 to #9 to calculated results. Both tables of cases go through the
 * same test body. Lines of a string work on shared variables and results from top to bottom, so a
 * value must be stored above the line that uses it. No case may show a message, so refused or
 * failed steps have to pass silently.
 */
#include <gtest/gtest.h>

#include "command/command_rig.h"

namespace qv {
namespace {

using testing::cmds;

// The name becomes part of the test's name, so GoogleTest needs it unique in its table and without
// blanks or punctuation.
struct BatchCase {
  const char* name;
  std::string command;
  std::string batch;  // "<none>" when no QVEXEC.BAT is left
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BatchCase.
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

// The rig is a base of the fixture, so every case starts with no variables and no results.
class References : public ::testing::TestWithParam<BatchCase>, public testing::CommandRig {};

TEST_P(References, AreReplacedInTheBatch) {
  EXPECT_EQ(translate(GetParam().command), GetParam().batch);
  EXPECT_TRUE(shownMessages.empty());
}

// Fills all nine places: "[%] v" gives "[%] v1" to "[%] v9". Callers add the \xFE separator before
// a tenth line themselves.
std::string nine(const std::string& code) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 9; ++i) lines.push_back(code + std::to_string(i));
  return cmds(lines);
}

// The cut at 80 does not count the "@": "ECHO " and 75 characters make 80. In
// SelfReferenceGrowingInFrontIsCut, 5 + 74 + 1 leaves a bare "%" whose digit is gone, so nothing
// is left to replace. Literals are split after \xFE because the E of ECHO would be read as another
// hex digit.
INSTANTIATE_TEST_SUITE_P(
    Variables, References,
    ::testing::Values(BatchCase{"StoredTextInAPlainLine", cmds({"[%] C:\\DATA", "COPY *.TXT %1"}),
                                "@COPY *.TXT C:\\DATA\r\n"},
                      BatchCase{"FilledInOrder", cmds({"[%] A", "[%] B", "ECHO %2%1"}), "@ECHO BA\r\n"},
                      BatchCase{"UnsetVariableIsNothing", "ECHO %9", "@ECHO \r\n"},
                      BatchCase{"VariableZeroIsAlwaysNothing", cmds({"[%] A", "ECHO [%0]"}), "@ECHO []\r\n"},
                      BatchCase{"NoDigitNoReference", "ECHO 100% #0 #a %x 5%", "@ECHO 100% #0 #a %x 5%\r\n"},
                      BatchCase{"TenthVariableRefused",
                                nine("[%] v") + "\xFE[%] ten\xFE"
                                                "ECHO %9",
                                "@ECHO v9\r\n"},
                      // Text brought in is scanned again, also for pairs it forms with the line.
                      BatchCase{"VariableReachesAnother", cmds({"[%] %2!", "[%] X", "ECHO %1"}), "@ECHO X!\r\n"},
                      BatchCase{"PairFormedByAReplacement", cmds({"[%] 2", "[%] Y", "ECHO %%1"}), "@ECHO Y\r\n"},
                      // A variable that names itself: the line keeps what it holds when the
                      // rescans run out, or when the cut at 80 takes the reference apart.
                      BatchCase{"SelfReferenceStops", cmds({"[%] %1", "ECHO a%1b"}), "@ECHO a%1b\r\n"},
                      BatchCase{"SelfReferenceGrowingBehindStops", cmds({"[%] %1x", "ECHO %1"}),
                                "@ECHO %1" + std::string(73, 'x') + "\r\n"},
                      BatchCase{"SelfReferenceGrowingInFrontIsCut", cmds({"[%] x%1", "ECHO %1"}),
                                "@ECHO " + std::string(74, 'x') + "%\r\n"},
                      BatchCase{"CutTo80", cmds({"[%] " + std::string(70, 'y'), "ECHO %1%1"}),
                                "@ECHO " + std::string(75, 'y') + "\r\n"},
                      BatchCase{"StoringWritesNoBatch", cmds({"[%] A", "[C] 1 + 1", "[D] 0"}), "<none>"}),
    [](const auto& p) { return std::string(p.param.name); });

// A calculation that fails still takes the next result number and repeats the last value: after
// 5.0, 7 / 0 gives #2 as 5.0, and 0 / 7 becomes #3. "[C] 0" takes no number, so a + b after it is
// #2 and #3 stays empty. Unlike a tenth variable, a tenth calculation is accepted and overwrites
// #9.
INSTANTIATE_TEST_SUITE_P(
    Calculator, References,
    ::testing::Values(
        BatchCase{"VariableTimesAReal", cmds({"[%] 20", "[C] %1 * 1.5", "ECHO #1"}), "@ECHO 30.0\r\n"},
        // An operand that is no number keeps its value: 10 / 2.
        BatchCase{"Chain", cmds({"[C] 10 * 3", "[C] a / 2", "ECHO #1 #2"}), "@ECHO 30.0 5.0\r\n"},
        BatchCase{"ResultOfAResult", cmds({"[C] 5 + 0", "[C] #1 - 8", "ECHO #2"}), "@ECHO -3.0\r\n"},
        BatchCase{"DivisionByZeroKeepsTheLastResult", cmds({"[C] 2 + 3", "[C] 7 / 0", "[C] 0 / 7", "ECHO #1 #2 #3"}),
                  "@ECHO 5.0 5.0 0.0\r\n"},
        BatchCase{"FirstDivisionByZero", cmds({"[C] 7 / 0", "ECHO #1"}), "@ECHO 0.0\r\n"},
        BatchCase{"OneThird", cmds({"[C] 1 / 3", "ECHO #1"}), "@ECHO 0.333333\r\n"},
        BatchCase{"UnknownOperatorKeepsTheLastResult", cmds({"[C] 2 * 4", "[C] 4 ^ 2", "ECHO #2"}), "@ECHO 8.0\r\n"},
        // [C] 0 zeroes both operands; results and the count stay.
        BatchCase{"ClearZeroesTheOperandsOnly", cmds({"[C] 2 * 3", "[C] 0", "[C] a + b", "ECHO #1 #2 #3"}),
                  "@ECHO 6.0 0.0 \r\n"},
        BatchCase{"ResultOutOfRangeKeepsTheLast", cmds({"[C] 2 + 2", "[C] 1e308 * 10", "ECHO #2"}), "@ECHO 4.0\r\n"},
        BatchCase{"TenthCalculationReplacesResultNine",
                  nine("[C] 0 + ") + "\xFE[C] 6 * 7\xFE"
                                     "ECHO #8 #9",
                  "@ECHO 8.0 42.0\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qv
