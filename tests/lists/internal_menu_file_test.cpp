/*
 * Pins down how menu sections are read from a text file line by line, by position rather than by
 * label, and how a screen cell is matched to an item or caption. Most tests write a small T.MNU
 * into the scripted machine's own directory, load one section through the machine's disk and
 * compare the resulting fields. A load that cannot find its section or file throws RunEnded, which
 * the fixture catches so that the report can be checked. The last test loads the supplied QV.MNU
 * instead and holds its menus to the screen's limits and to the areas they must not cover.
 */
#include "lists/internal_menu_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_end.h"
#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::ScriptedMachine;

// Each line ends in CR LF, the last one too, so a section cut short in a test ends cleanly after a
// whole line.
std::string fileOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

struct InternalMenuFileTest : ::testing::Test {
  ScriptedMachine m;
  // A second write replaces the file, which the tests that load twice in one body rely on.
  void write(const std::vector<std::string>& lines) { m.ownDirectory->write("T.MNU", fileOf(lines)); }
  PopupMenu popup(const std::string& header = "[ML.06]") { return loadPopupSection(m.disk, "T.MNU", header); }
  MenuBar bar(const std::string& header = "[ML.00]") { return loadMenuBarSection(m.disk, "T.MNU", header); }
  // The run's end that a load throws, or nothing when it returns.
  RunEnded endOfLoad(const std::string& header) {
    try {
      popup(header);
    } catch (const RunEnded& ended) {
      return ended;
    }
    // ADD_FAILURE is used because the fatal ASSERT macros cannot stand in a function that returns
    // a value.
    ADD_FAILURE() << "the load of " << header << " returned";
    return {};
  }
};

TEST_F(InternalMenuFileTest, APopupSectionIsReadByPosition) {
  // The six numbers are left, top, right, bottom, window and item count. The count of 2 decides
  // where the items stop, so "after" is not taken as one. Only the enclosing quotes go; the blanks
  // inside them belong to the item.
  write({"text before the section", "[ML.06]", "28", "8", "52", "12", "9", "2", "\" Purge \"", "\" Print \"", "after"});
  PopupMenu p = popup();
  EXPECT_EQ((std::vector<int>{p.left, p.top, p.right, p.bottom, p.window, p.itemCount}),
            (std::vector<int>{28, 8, 52, 12, 9, 2}));
  EXPECT_EQ(p.items[0].str(), " Purge ");
  EXPECT_EQ(p.items[1].str(), " Print ");
}

TEST_F(InternalMenuFileTest, TheFirstOfTwoEqualSectionsIsUsedAndAnyQuoteCharacterIsStripped) {
  // The first and last characters of an item are dropped whatever they are, so "xAny characterx"
  // loses its two x's just as 'single' loses its quotes.
  write({"[ML.06]", "1", "2", "3", "4", "5", "2", "'single'", "xAny characterx",  //
         "[ML.06]", "9", "9", "9", "9", "9", "1", "\"second\""});
  PopupMenu p = popup();
  EXPECT_EQ(p.left, 1);
  EXPECT_EQ(p.items[0].str(), "single");
  EXPECT_EQ(p.items[1].str(), "Any character");
}

TEST_F(InternalMenuFileTest, NumbersKeepTheirLowEightBitsAndWhatIsNoNumberReadsAsZero) {
  // Blanks around 12 do not matter, 300 becomes 300 - 256 = 44 and -1 becomes 255; "x7" and the
  // empty line both give 0.
  write({"[ML.06]", " 12 ", "300", "x7", "", "-1", "1", "\"a\""});
  PopupMenu p = popup();
  EXPECT_EQ((std::vector<int>{p.left, p.top, p.right, p.bottom, p.window}), (std::vector<int>{12, 44, 0, 0, 255}));
}

TEST_F(InternalMenuFileTest, AFileEndingInsideASectionReadsAsEmptyLines) {
  // The count says three but one item follows: the count stays as declared and the two absent
  // items are empty.
  write({"[ML.06]", "10", "5", "30", "9", "9", "3", "\"one\""});
  PopupMenu p = popup();
  EXPECT_EQ(p.itemCount, 3);
  EXPECT_EQ(p.items[0].str(), "one");
  EXPECT_TRUE(p.items[1].empty());
  EXPECT_TRUE(p.items[2].empty());

  write({"[ML.00]", "1", "5"});
  MenuBar b = bar();
  ASSERT_EQ(b.entryCount, 1);
  EXPECT_EQ(b.entries[0].left, 5);
  EXPECT_EQ(b.entries[0].top, 0);
  EXPECT_TRUE(b.entries[0].caption.empty());
  // An empty description line is no "..": it is a description of blanks.
  EXPECT_EQ(b.entries[0].description.str(), std::string(36, ' '));
  // The pull-down's own lines are absent as well, so its item count is read from an empty line as
  // 0.
  EXPECT_EQ(b.pullDowns[0].itemCount, 0);
}

TEST_F(InternalMenuFileTest, ItemsBeyondFourteenAreReadPastAndCut) {
  std::vector<std::string> lines = {"[ML.06]", "1", "1", "40", "20", "9", "16"};
  for (int i = 1; i <= 16; ++i) lines.push_back("\"item " + std::to_string(i) + "\"");
  write(lines);
  PopupMenu p = popup();
  EXPECT_EQ(p.itemCount, 14);
  EXPECT_EQ(p.items[13].str(), "item 14");

  // An item is held to 40 characters.
  write({"[ML.06]", "1", "1", "40", "20", "9", "1", "\"" + std::string(45, 'x') + "\""});
  EXPECT_EQ(popup().items[0].size(), 40u);
}

// A bar of n entries with a pull-down of `items` items under each.
std::vector<std::string> barSection(int entries, int items) {
  // Entries come first, seven lines each: five numbers starting with left and top, then caption
  // and description. Odd entries get a quoted description, even ones "..", which stands for none.
  // The pull-downs follow in the same order, laid out like a pop-up section.
  std::vector<std::string> lines = {"[ML.00]", std::to_string(entries)};
  for (int e = 1; e <= entries; ++e) {
    for (int n : {e * 2, 2, e * 2 + 1, 2, 4}) lines.push_back(std::to_string(n));
    lines.push_back("\"E" + std::to_string(e) + "\"");
    lines.push_back(e % 2 ? "\"about " + std::to_string(e) + "\"" : "..");
  }
  for (int e = 1; e <= entries; ++e) {
    for (int n : {e, 3, e + 20, 3 + items + 2, 5, items}) lines.push_back(std::to_string(n));
    for (int i = 1; i <= items; ++i) lines.push_back("\"" + std::to_string(e) + "." + std::to_string(i) + "\"");
  }
  return lines;
}

TEST_F(InternalMenuFileTest, AMenuBarHoldsItsEntriesThenTheirPullDowns) {
  write(barSection(3, 2));
  MenuBar b = bar();
  ASSERT_EQ(b.entryCount, 3);
  EXPECT_EQ(b.entries[2].left, 6);
  EXPECT_EQ(b.entries[2].caption.str(), "E3");
  // "about 1" has 7 characters and is padded with 29 blanks to 36.
  EXPECT_EQ(b.entries[0].description.str(), "about 1" + std::string(29, ' '));
  EXPECT_TRUE(b.entries[1].description.empty());  // ".."
  EXPECT_EQ(b.pullDowns[2].left, 3);
  EXPECT_EQ(b.pullDowns[2].itemCount, 2);
  EXPECT_EQ(b.pullDowns[2].items[1].str(), "3.2");

  // Captions are held to 16 characters, descriptions to 40.
  write({"[ML.00]", "1", "1", "1", "1", "1", "4", "\"" + std::string(20, 'c') + "\"",
         "\"" + std::string(50, 'd') + "\""});
  b = bar();
  EXPECT_EQ(b.entries[0].caption.size(), 16u);
  EXPECT_EQ(b.entries[0].description.size(), 40u);
}

TEST_F(InternalMenuFileTest, EntriesBeyondEightAreReadPastWithTheirPullDowns) {
  write(barSection(9, 1));
  MenuBar b = bar();
  ASSERT_EQ(b.entryCount, 8);
  EXPECT_EQ(b.entries[7].caption.str(), "E8");
  // The ninth entry's seven lines were read past: the first pull-down is in its place.
  EXPECT_EQ(b.pullDowns[0].items[0].str(), "1.1");
  // The eighth pull-down is still the eighth entry's; the ninth, last in the file, is not stored.
  EXPECT_EQ(b.pullDowns[7].items[0].str(), "8.1");
}

TEST_F(InternalMenuFileTest, AMissingSectionEndsTheRunNamingTheFileAndTheHeader) {
  // The three headers fail in different ways: the first differs by a trailing blank, the second
  // has no line after it, and the third does not occur.
  write({"[ML.06] ", "1", "[ML.01]"});
  for (const char* header : {"[ML.06]", "[ML.01]", "[ML.04]"}) {
    SCOPED_TRACE(header);
    RunEnded ended = endOfLoad(header);
    EXPECT_NE(ended.exitCode, 0);
    // A header with a blank after it is another header; one on the last line opens nothing.
    EXPECT_EQ(ended.report, "The internal menu file T.MNU has no section " + std::string(header) + ".");
  }
}

TEST_F(InternalMenuFileTest, AMissingFileEndsTheRunNamingTheFileAndTheHeader) {
  // No test file is written here, so opening fails before any search, and the report differs from
  // that of a missing section.
  RunEnded ended = endOfLoad("[ML.04]");
  EXPECT_NE(ended.exitCode, 0);
  EXPECT_EQ(ended.report, "Cannot open the internal menu file T.MNU (looking for section [ML.04]).");
}

TEST(MenuCellLookup, FindsTheItemOrCaptionUnderACell) {
  PopupMenu p;
  p.left = 10, p.top = 5, p.right = 34, p.bottom = 10, p.itemCount = 3;
  struct Case {
    int column, row, item;
  };
  // Items are numbered from 1 and 0 means none. Item i lies on row top + i, in columns left + 2 to
  // right - 3, here 12 to 31; row 5 is the frame and row 9 is below the third item.
  for (Case c : std::vector<Case>{{12, 6, 1}, {31, 8, 3}, {12, 9, 0}, {11, 6, 0}, {32, 6, 0}, {20, 5, 0}}) {
    EXPECT_EQ(p.itemAt(c.column, c.row), c.item) << c.column << "," << c.row;
  }
  MenuBar b;
  b.entryCount = 2;
  b.entries[0].left = 2, b.entries[0].top = 2, b.entries[0].caption = " Add ";
  b.entries[1].left = 9, b.entries[1].top = 2, b.entries[1].caption = " Leave ";
  // A caption covers as many cells as it has characters, blanks included: " Add " takes columns 2
  // to 6 and " Leave " columns 9 to 15.
  for (Case c : std::vector<Case>{{2, 2, 1}, {6, 2, 1}, {7, 2, 0}, {9, 2, 2}, {15, 2, 2}, {16, 2, 0}, {3, 3, 0}}) {
    EXPECT_EQ(b.entryAt(c.column, c.row), c.item) << c.column << "," << c.row;
  }
}

// The menus of the supplied file, checked against the screens they appear on.
struct Rect {
  int left, top, right, bottom;
  bool overlaps(const Rect& o) const {
    // Edges are inclusive, so rectangles that share a single column or row of cells overlap.
    return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
};
Rect rectOf(const PopupMenu& p) { return {p.left, p.top, p.right, p.bottom}; }

void expectFitsTheScreen(const PopupMenu& p) {
  EXPECT_GE(p.window, 1);
  EXPECT_LE(p.window, 16);
  EXPECT_GE(p.left, 1);
  // With right at 81 the last item column is 78, and with bottom at 26 the last item row is 24, so
  // these limits still keep the items on the screen.
  EXPECT_LE(p.right, 81);
  EXPECT_EQ(p.bottom, p.top + p.itemCount + 2);  // the frame just holds the items
  EXPECT_LE(p.bottom, 26);
  // An item must fill its columns exactly, padding blanks included: a left of 10 and a right of 34
  // call for 20 characters.
  for (int i = 0; i < p.itemCount; ++i) EXPECT_EQ(p.items[static_cast<std::size_t>(i)].size(), p.right - p.left - 4u);
}

TEST(SuppliedMenuFile, HoldsTheFiveSectionsInTheOrderTheCallersExpect) {
  ScriptedMachine m;
  m.ownDirectory->copyFrom(std::string(QV_SOURCE_DIR) + "/data/QV.MNU", "QV.MNU");
  const Rect recordScreen{15, 8, 66, 19};   // user records, under the browser bar
  const Rect commandWindow{30, 3, 78, 24};  // command lines, under the pick-list pop-up

  for (const char* header : {"[ML.00]", "[ML.03]"}) {
    SCOPED_TRACE(header);
    MenuBar b = loadMenuBarSection(m.disk, "QV.MNU", header);
    ASSERT_EQ(b.entryCount, header == std::string("[ML.00]") ? 3 : 8);
    // Holds the last column used by the previous caption; starting at 0 lets the first caption
    // begin in column 1.
    int end = 0;
    for (int e = 0; e < b.entryCount; ++e) {
      const BarEntry& entry = b.entries[static_cast<std::size_t>(e)];
      // In the row of the box buttons, one after the other, clear of the mode label.
      EXPECT_EQ(entry.top, 2);
      EXPECT_GT(entry.left, end);
      end = entry.left + static_cast<int>(entry.caption.size()) - 1;
      EXPECT_LE(end, 70);
      // A ".." line in the file would give an empty description and fail here.
      EXPECT_EQ(entry.description.size(), BarEntry::descriptionWidth);
      const PopupMenu& pullDown = b.pullDowns[static_cast<std::size_t>(e)];
      // Only the first entry of [ML.03] opens a pull-down with items. The others still need their
      // pull-down lines in the file, with zero for window and count, because one is read for each
      // entry.
      if (header == std::string("[ML.03]") && e == 0) {
        ASSERT_EQ(pullDown.itemCount, 3);
        expectFitsTheScreen(pullDown);
        EXPECT_FALSE(rectOf(pullDown).overlaps(recordScreen));
      } else {
        EXPECT_EQ(pullDown.itemCount, 0);
        EXPECT_EQ(pullDown.window, 0);  // closing it touches no window
      }
    }
  }

  struct Popup {
    const char* header;
    int items;
  };
  for (Popup p : {Popup{"[ML.01]", 11}, Popup{"[ML.04]", 8}, Popup{"[ML.06]", 2}}) {
    SCOPED_TRACE(p.header);
    PopupMenu menu = loadPopupSection(m.disk, "QV.MNU", p.header);
    EXPECT_EQ(menu.itemCount, p.items);
    expectFitsTheScreen(menu);
    // Not a window that is open beneath it: the box's list, the option editor, its command lines.
    for (int open : {5, 8, 16}) EXPECT_NE(menu.window, open);
    if (p.header == std::string("[ML.04]")) {
      EXPECT_FALSE(rectOf(menu).overlaps(commandWindow));
    }
  }
}

}  // namespace
}  // namespace qv
