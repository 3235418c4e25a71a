/*
 * Checks the merge of two edits that started from the same menu box or page. Each case builds the
 * common base, our version and their version with boxOf(), merges them and compares the options,
 * the list's bottom and the report of what could not go in. Their version is the ground on which
 * our change is placed, and where both sides touched the same thing theirs stays and a conflict is
 * reported. The last test asks the same of the pad text and of the texts of a page.
 */
#include "menu/edit_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

using Texts = std::vector<std::string>;

// A box whose options carry these texts, its list's bottom following the count.
BoxRecords boxOf(const Texts& texts, const std::string& pad = "Pad") {
  BoxRecords records{MenuBox::defaults(1), {}};
  // Options beyond the given texts stay at their defaults. There may be no more texts than
  // optionsPerBox, because they are stored by index.
  records.options.fill(MenuOption::defaults());
  for (std::size_t i = 0; i < texts.size(); ++i) records.options[i].optionText = texts[i];
  records.box.optionCount = static_cast<std::uint8_t>(texts.size());
  // With three options the bottom lies five rows below the top. The merge has to keep this
  // relation when the count changes.
  records.box.listBottom = static_cast<std::uint8_t>(records.box.listTop + texts.size() + 2);
  records.box.padText = pad;
  return records;
}

// Reads only as far as the option count, so texts left behind it do not show here and the test
// looks for them separately.
Texts textsOf(const BoxRecords& records) {
  Texts texts;
  for (int i = 0; i < records.box.optionCount; ++i)
    texts.push_back(records.options[static_cast<std::size_t>(i)].optionText.str());
  return texts;
}

// Options are numbered from 1. A conflictOption of 0 is a conflict that belongs to no single
// option, `kept` is our text that found no place, with "-" for none, and ourOption is where our
// option went in beside their changes, or 0.
struct MergeCase {
  const char* name;
  Texts base, ours, theirs;
  Texts result;
  int conflictOption;  // -1: no conflict
  const char* kept;
  int ourOption;
};
// GoogleTest finds this by the argument's namespace and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeBox : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeBox, TheirsStandsAndOursGoesInWhereItOverwritesNothing) {
  const MergeCase& c = GetParam();
  const BoxMerge merge = mergeBox(boxOf(c.base), boxOf(c.ours), boxOf(c.theirs));
  EXPECT_EQ(textsOf(merge.result), c.result);
  EXPECT_EQ(merge.result.box.listBottom, merge.result.box.listTop + c.result.size() + 2);
  // A removal moves the later options up, so the place that becomes free at the end has to be
  // emptied as well.
  for (std::size_t i = c.result.size(); i < optionsPerBox; ++i)
    EXPECT_TRUE(merge.result.options[i].optionText.empty()) << i;
  EXPECT_EQ(merge.conflict, c.conflictOption >= 0);
  if (c.conflictOption >= 0) {
    EXPECT_EQ(merge.conflictOption, c.conflictOption);
  }
  EXPECT_EQ(merge.kept ? merge.kept->optionText.str() : std::string("-"), c.kept);
  EXPECT_EQ(merge.ourOption, c.ourOption);
}

const Texts abc = {"A", "B", "C"};
// A full box, in which an added option finds no place and has to be kept aside.
Texts sixteen() {
  Texts t;
  for (int i = 1; i <= 16; ++i) t.push_back("T" + std::to_string(i));
  return t;
}

// An inserted option keeps its number: O was second in ours and is second again behind their T. A
// changed option must still stand where it was. When their T has moved B from 2 to 3, our X for
// option 2 would overwrite A, so it is kept instead. A removal follows the text and takes B out at
// 3.
INSTANTIATE_TEST_SUITE_P(
    Edits, MergeBox,
    ::testing::Values(
        MergeCase{"OnlyOursChanged", abc, {"A", "X", "C"}, abc, {"A", "X", "C"}, -1, "-", 0},
        MergeCase{"OnlyTheirsChanged", abc, abc, {"A", "B", "C", "T"}, {"A", "B", "C", "T"}, -1, "-", 0},
        MergeCase{"BothAddedOursGoesAfterTheirs",
                  abc,
                  {"A", "B", "C", "O"},
                  {"A", "B", "C", "T"},
                  {"A", "B", "C", "T", "O"},
                  -1,
                  "-",
                  5},
        MergeCase{"AddedToABoxTheyFilled", abc, {"A", "B", "C", "O"}, sixteen(), sixteen(), 4, "O", 0},
        MergeCase{"InsertedAmongTheirs",
                  abc,
                  {"A", "O", "B", "C"},
                  {"T", "A", "B", "C"},
                  {"T", "O", "A", "B", "C"},
                  -1,
                  "-",
                  2},
        MergeCase{"InsertedBeyondWhatTheyLeft", abc, {"A", "B", "O", "C"}, {"A"}, {"A", "O"}, -1, "-", 2},
        MergeCase{"ChangedBesideTheirChange", abc, {"X", "B", "C"}, {"A", "B", "Y"}, {"X", "B", "Y"}, -1, "-", 1},
        MergeCase{"ChangedTheSameOption", abc, {"A", "X", "C"}, {"A", "Y", "C"}, {"A", "Y", "C"}, 2, "X", 0},
        MergeCase{"ChangedTheSameWay", abc, {"A", "X", "C"}, {"A", "X", "C"}, {"A", "X", "C"}, -1, "-", 0},
        MergeCase{
            "ChangedAnOptionTheyMoved", abc, {"A", "X", "C"}, {"T", "A", "B", "C"}, {"T", "A", "B", "C"}, 2, "X", 0},
        MergeCase{"RemovedWhereItStandsNow", abc, {"A", "C"}, {"T", "A", "B", "C"}, {"T", "A", "C"}, -1, "-", 0},
        MergeCase{"RemovedAnOptionTheyChanged", abc, {"A", "C"}, {"A", "Y", "C"}, {"A", "Y", "C"}, 2, "-", 0},
        MergeCase{"EmptiedABoxTheyChanged", abc, {}, {"A", "B", "C", "T"}, {"A", "B", "C", "T"}, 0, "-", 0}),
    [](const ::testing::TestParamInfo<MergeCase>& p) { return std::string(p.param.name); });

TEST(MergeBoxTexts, APadTextBothChangedKeepsTheirsAndSaysSo) {
  const BoxMerge one = mergeBox(boxOf(abc, "Old"), boxOf(abc, "Ours"), boxOf(abc, "Old"));
  EXPECT_EQ(one.result.box.padText.str(), "Ours");
  EXPECT_FALSE(one.conflict);
  const BoxMerge both = mergeBox(boxOf(abc, "Old"), boxOf(abc, "Ours"), boxOf(abc, "Theirs"));
  EXPECT_EQ(both.result.box.padText.str(), "Theirs");
  EXPECT_TRUE(both.conflict);
  EXPECT_EQ(both.conflictOption, 0);

  // The copies are made before the titles are set, so all three titles differ, while the button
  // text differs only in ours. Each text is merged by itself, and the conflict over the title does
  // not hold back our button.
  MenuPage base = MenuPage::defaults(1), ours = base, theirs = base;
  base.title = "Old";
  ours.title = "Ours title";
  ours.buttonText = "Ours";
  theirs.title = "Theirs title";
  bool conflict = false;
  const MenuPage page = mergePage(base, ours, theirs, conflict);
  EXPECT_EQ(page.title.str(), "Theirs title");
  EXPECT_EQ(page.buttonText.str(), "Ours");
  EXPECT_TRUE(conflict);
}

}  // namespace
}  // namespace qv
