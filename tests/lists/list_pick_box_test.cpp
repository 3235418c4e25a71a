#include "lists/list_pick_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lists/lists_rig.h"
#include "text/text_helpers.h"

namespace qv::testing {
namespace {

using Kind = MouseEvent::Kind;

constexpr int listWindow = 5;
constexpr int top = 3;           // the box's top row
constexpr int markerColumn = 9;  // left + 5

// What the box shows while it waits for a key: the entries' rows, where the
// cursor is, and each marker as "-" (hidden), "s" (shown) or "S" (selected).
struct Seen {
  std::vector<std::string> rows;
  int cursor = 0;  // the highlighted row, 0 for none
  std::string markers;
  std::string lowerFrame;  // the row of the lower marker, inside the corners
};

struct ListPickBoxTest : ::testing::Test {
  ListsRig rig;
  std::vector<Seen> seen;

  void SetUp() override {
    rig.m.input.onKeyRead = [this] { seen.push_back(look()); };
  }

  void writeEntries(const std::string& name, int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("Entry " + std::to_string(i));
    rig.writeLines(name, lines);
  }
  std::string pick(const std::string& name = "DIR.LST") {
    return rig.pickBox.pickFromListFile(listWindow, true, true, name);
  }
  // Each key comes fresh: the box drops what was typed ahead.
  void keys(const std::string& typed) {
    for (char c : typed) rig.key(c);
  }

  char marker(int row) const {
    const std::uint8_t c = rig.m.video.character(markerColumn + 1, row);
    if (c != 0x1E && c != 0x1F) return '-';
    return rig.attr(markerColumn + 1, row) == rig.accent(listWindow) ? 'S' : 's';
  }
  Seen look() {
    Seen s;
    const int bottom = rig.kit.windows().windowDef(listWindow).bottom;
    for (int row = top + 1; row <= bottom - 2; ++row) {
      s.rows.push_back(trim(rig.text(6, row, 40), ' '));
      EXPECT_EQ(rig.text(46, row, 1), "\xBA") << "row " << row << " runs over the frame";
      if (rig.attr(6, row) == rig.accent(listWindow)) s.cursor = row - top;
    }
    s.markers = std::string{marker(top), marker(bottom - 1)};
    s.lowerFrame = rig.text(6, bottom - 1, 40);
    return s;
  }
  // Row r of a screen recorded as text, one row a line.
  static std::string rowOf(const std::string& screen, int r) {
    std::size_t start = 0;
    for (int i = 1; i < r; ++i) start = screen.find('\n', start) + 1;
    return screen.substr(start, screen.find('\n', start) - start);
  }
  static std::string entry(int n) { return padRight(" Entry " + std::to_string(n), ' ', 40); }
};

TEST_F(ListPickBoxTest, AShortListGetsABoxItsSizeAndNoMarker) {
  writeEntries("DIR.LST", 5);
  keys("HPPPPPP");  // Up on row 1, Down to row 5 and past it
  rig.key(key::enter);
  EXPECT_EQ(pick(), entry(5));
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0].rows, (std::vector<std::string>{"Entry 1", "Entry 2", "Entry 3", "Entry 4", "Entry 5"}));
  EXPECT_EQ(seen[0].cursor, 1);
  EXPECT_EQ(seen[1].cursor, 1);  // Up on row 1: nothing
  EXPECT_EQ(seen[7].cursor, 5);  // Down on row 5: nothing
  for (const Seen& s : seen) EXPECT_EQ(s.markers, "--");
  // Four clicks: the moves down from row 1 to 5.
  EXPECT_EQ(rig.m.speaker.tones(), 4);
  // The window was five rows high (bottom 10) and has its old definition back.
  EXPECT_EQ(rig.kit.windows().windowDef(listWindow), (WindowDef{5, 4, 3, 48, 20}));
}

TEST_F(ListPickBoxTest, FifteenEntriesFitAndSixteenShowTheLowerMarkerAtOnce) {
  writeEntries("DIR.LST", 15);
  rig.key(key::esc);
  EXPECT_EQ(pick(), "");
  EXPECT_EQ(seen.back().markers, "--");

  writeEntries("DIR.LST", 16);
  seen.clear();
  keys("O");  // End
  rig.key(key::esc);
  pick();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].markers, "-s");
  EXPECT_EQ(seen[1].rows.front(), "Entry 2");
  EXPECT_EQ(seen[1].rows.back(), "Entry 16");
  EXPECT_EQ(seen[1].cursor, 15);
  EXPECT_EQ(seen[1].markers, "s-");
}

TEST_F(ListPickBoxTest, EnterOnAMarkerScrollsByOneUntilTheEndComesIntoView) {
  writeEntries("DIR.LST", 17);
  keys(std::string(14, 'P'));  // to row 15
  keys("P");                   // onto the lower marker
  rig.key(key::enter);         // entries 2 to 16
  rig.key(key::enter);         // 3 to 17: the marker goes
  rig.key(key::enter);         // nothing more below
  keys("H");                   // back on row 15, which holds entry 17
  rig.key(key::enter);
  EXPECT_EQ(pick(), entry(17));
  ASSERT_EQ(seen.size(), 20u);
  const Seen& onRow15 = seen[14];
  EXPECT_EQ(onRow15.cursor, 15);
  EXPECT_EQ(onRow15.markers, "-s");
  const Seen& onMarker = seen[15];
  EXPECT_EQ(onMarker.cursor, 0);
  EXPECT_EQ(onMarker.markers, "-S");
  EXPECT_EQ(seen[16].rows.front(), "Entry 2");
  EXPECT_EQ(seen[16].markers, "-S");  // the cursor stays on the marker
  EXPECT_EQ(seen[17].rows.front(), "Entry 3");
  EXPECT_EQ(seen[17].markers, "--");
  EXPECT_EQ(seen[18].rows.front(), "Entry 3");
  EXPECT_EQ(seen[19].cursor, 15);
  EXPECT_EQ(seen[19].markers, "s-");
}

TEST_F(ListPickBoxTest, TheUpperMarkerWorksTheSameWayUpwards) {
  writeEntries("DIR.LST", 17);
  keys("OGO");                 // End, Home, End: entries 3 to 17
  keys(std::string(15, 'H'));  // rows 15 to 1, then the upper marker
  rig.key(key::enter);         // entries 2 to 16
  rig.key(key::enter);         // 1 to 15: the marker goes
  rig.key(key::enter);         // nothing more above
  keys("P");
  rig.key(key::enter);
  EXPECT_EQ(pick(), entry(1));
  ASSERT_EQ(seen.size(), 23u);
  EXPECT_EQ(seen[1].markers, "s-");  // after End
  EXPECT_EQ(seen[2].markers, "-s");  // after Home
  EXPECT_EQ(seen[17].cursor, 1);
  EXPECT_EQ(seen[18].cursor, 0);
  EXPECT_EQ(seen[18].markers, "S-");
  // While the cursor is on a marker the other one is left as it was.
  EXPECT_EQ(seen[19].rows.front(), "Entry 2");
  EXPECT_EQ(seen[19].markers, "S-");
  EXPECT_EQ(seen[20].rows.front(), "Entry 1");
  EXPECT_EQ(seen[20].markers, "--");
  EXPECT_EQ(seen[21].rows.front(), "Entry 1");
  EXPECT_EQ(seen[22].cursor, 1);
  EXPECT_EQ(seen[22].markers, "-s");
}

TEST_F(ListPickBoxTest, PageKeysMoveByAPageAndStopAtTheEnds) {
  writeEntries("DIR.LST", 40);
  keys("PPQ");  // row 3, then a page down: entries 16 to 30
  keys("Q");    // past the end: entries 26 to 40, cursor on row 15
  keys("I");    // entries 11 to 25
  keys("I");    // past the top: entries 1 to 15, cursor on row 1
  rig.key(key::esc);
  EXPECT_EQ(pick(), "");
  ASSERT_EQ(seen.size(), 7u);
  auto at = [&](int i) {
    return seen[static_cast<std::size_t>(i)].rows.front() + " @" +
           std::to_string(seen[static_cast<std::size_t>(i)].cursor) + " " + seen[static_cast<std::size_t>(i)].markers;
  };
  EXPECT_EQ(at(3), "Entry 16 @3 ss");
  EXPECT_EQ(at(4), "Entry 26 @15 s-");
  EXPECT_EQ(at(5), "Entry 11 @15 ss");
  EXPECT_EQ(at(6), "Entry 1 @1 -s");
}

TEST_F(ListPickBoxTest, KeysActAsTheirArrowsAndAClickPicksAnEntryOrScrollsAtAMarker) {
  writeEntries("DIR.LST", 20);
  struct Case {
    const char* name;
    std::function<void(ListsRig&)> script;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"the scan codes",
       [](ListsRig& r) {
         r.press(scan::end), r.press(scan::up), r.press(scan::home), r.press(scan::down), r.key(key::enter);
       },
       entry(2)},
      {"h as Up, in either case", [](ListsRig& r) { r.key('p'), r.key('p'), r.key('h'), r.key(key::enter); }, entry(2)},
      {"g, o, i and q as Home, End, PgUp and PgDn",
       [](ListsRig& r) { r.key('q'), r.key('i'), r.key('o'), r.key('g'), r.key(key::enter); }, entry(1)},
      {"the wheel down twice, then Enter",
       [](ListsRig& r) { r.click(1, 1, Kind::wheelDown), r.click(1, 1, Kind::wheelDown), r.key(key::enter); },
       entry(3)},
      {"the right button", [](ListsRig& r) { r.click(6, 4, Kind::rightButton); }, ""},
      // Rows 4 to 18 hold the entries at columns 6 to 45; the markers are at columns 9 to 11 of rows 3 and 19.
      {"a click on row 3", [](ListsRig& r) { r.click(6, 6); }, entry(3)},
      {"a click on the last cell of row 15", [](ListsRig& r) { r.click(45, 18); }, entry(15)},
      {"clicks on the frame, beside the rows and outside the box do nothing",
       [](ListsRig& r) { r.click(5, 6), r.click(46, 6), r.click(8, 19), r.click(60, 10), r.key(key::enter); },
       entry(1)},
      {"the lower marker scrolls by a line, the cursor staying on its row",
       [](ListsRig& r) { r.press(scan::down), r.click(10, 19), r.click(11, 19), r.key(key::enter); }, entry(4)},
      {"the upper marker scrolls back", [](ListsRig& r) { r.click(9, 19), r.click(10, 3), r.click(6, 5); }, entry(2)},
      {"a marker with nothing more that way does nothing",
       [](ListsRig& r) { r.click(10, 3), r.press(scan::end), r.click(10, 19), r.key(key::enter); }, entry(20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.script(rig);
    EXPECT_EQ(pick(), c.result);
  }
}

TEST_F(ListPickBoxTest, OnlyNonEmptyLinesAreEntriesAndTheyAreHeldWithOneBlankBefore) {
  rig.writeLines("DIR.LST", {"", "   WORD   ", "", "    ", std::string(90, 'x')});
  keys("P");
  rig.key(key::enter);
  // 80 characters of a line are read; the entry comes back whole, though the
  // box shows 40 of them.
  EXPECT_EQ(pick(), " " + std::string(80, 'x'));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].rows.size(), 2u);
  EXPECT_EQ(seen[0].rows[1], std::string(39, 'x')) << "the box shows 40 characters of it";

  rig.key(key::enter);
  EXPECT_EQ(pick(), padRight(" WORD", ' ', 40));
}

TEST_F(ListPickBoxTest, AListOfOneOrNoneAndAMissingFile) {
  rig.writeLines("DIR.LST", {"only"});
  keys("PHOG");
  rig.key(key::enter);
  EXPECT_EQ(pick(), padRight(" only", ' ', 40));
  EXPECT_EQ(seen.back().cursor, 1);

  rig.writeLines("DIR.LST", {});
  seen.clear();
  keys("PH");
  rig.key(key::enter);
  rig.key(key::esc);
  EXPECT_EQ(pick(), "");
  EXPECT_EQ(seen.back().rows.size(), 0u);
  EXPECT_EQ(seen.back().markers, "--");

  rig.key(key::enter);
  rig.key(key::esc);
  EXPECT_EQ(pick("NONE.LST"), "");
}

TEST_F(ListPickBoxTest, EscRestoresTheScreen) {
  writeEntries("DIR.LST", 30);
  const auto before = rig.m.video.cells();
  keys("QP");
  rig.key(key::esc);
  EXPECT_EQ(pick(), "");
  const auto after = rig.m.video.cells();
  EXPECT_TRUE(before == after);
}

TEST_F(ListPickBoxTest, F1ShowsTheTopicOfTheCommandOrOfTheLists) {
  writeEntries("CMD.LST", 20);
  keys("OHHHHHHHHHHHHH");  // End: entries 6 to 20; up to row 2, entry 7
  keys(";");
  rig.press(scan::f1);
  rig.key(key::esc);
  EXPECT_EQ(pick("CMD.LST"), "");
  ASSERT_EQ(rig.help.calls.size(), 2u);
  EXPECT_EQ(rig.help.calls[0].key, "QVC07");
  EXPECT_EQ(rig.help.calls[0].modeLabel, "   HELP   ");
  EXPECT_EQ(rowOf(rig.help.calls[0].screen, 25), "  <ESC>" + std::string(73, ' '));
  EXPECT_EQ(rig.modeLabel(), "   EDIT   ");
  EXPECT_EQ(rig.helpLine().substr(0, 14), "F1=HELP  <ESC>");

  writeEntries("DIR.LST", 20);
  keys("PPP;");
  rig.key(key::esc);
  pick("DIR.LST");
  EXPECT_EQ(rig.help.calls.back().key, "LST01");
}

TEST_F(ListPickBoxTest, AFileOfMoreThanSixHundredEntriesShowsTheFirstSixHundredAndSaysSo) {
  writeEntries("FIL.LST", 650);
  keys("O");
  rig.key(key::enter);
  EXPECT_EQ(pick("FIL.LST"), entry(600));
  const std::string notice = " only 600 of 650 shown ";
  EXPECT_EQ(ListPickBox::cutNotice(600, 650), notice);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].rows.back(), "Entry 600");
  EXPECT_EQ(seen[1].markers, "s-");
  // On the lower frame, ending a column before its corner; it stays when the marker goes.
  for (const Seen& s : seen) EXPECT_EQ(s.lowerFrame.substr(40 - 1 - notice.size(), notice.size()), notice);

  // Six hundred exactly: nothing to say.
  writeEntries("FIL.LST", 600);
  keys("O");
  rig.key(key::esc);
  pick("FIL.LST");
  EXPECT_EQ(seen.back().lowerFrame.find("shown"), std::string::npos);
}

TEST(PickBoxLayout, FindsTheEntryOrMarkerUnderACell) {
  const PickBoxLayout box{4, 3, 48, 15};
  struct Case {
    int column, row, cursorRow;
  };
  for (Case c : std::vector<Case>{{6, 4, 1},
                                  {45, 18, 15},
                                  {5, 4, -1},
                                  {46, 4, -1},
                                  {9, 3, 0},
                                  {11, 3, 0},
                                  {12, 3, -1},
                                  {8, 3, -1},
                                  {10, 19, 16},
                                  {20, 19, -1},
                                  {10, 20, -1}}) {
    EXPECT_EQ(box.cursorRowAt(c.column, c.row), c.cursorRow) << c.column << "," << c.row;
  }
}

}  // namespace
}  // namespace qv::testing
