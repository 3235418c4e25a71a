/*
 * Runs the pop-up and the menu bar on scripted input and checks what they return, draw, sound and
 * give back. A test queues its keys and clicks first and then calls popup() or bar(), which works
 * through the queue until a key or click picks something or leaves. What shows only while a menu
 * is up is caught through whileWaiting(), because the windows are gone again when the call
 * returns. The menu texts come from a T.MNU that the test writes or from the supplied QV.MNU.
 */
#include "lists/system_menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lists/lists_rig.h"
#include "platform/run_end.h"
#include "text/text_helpers.h"

namespace qv::testing {
namespace {

using Kind = MouseEvent::Kind;

// A pop-up of three items in window 9 at (10, 5) - (30, 10).
const std::vector<std::string> threeItems = {
    "[ML.06]", "10", "5", "30", "10", "9", "3", "\" One            \"", "\" Two            \"", "\" Three          \""};

// A bar of three captions on row 2, each with a pull-down of two items in
// window 5; entry 2 has no description.
std::vector<std::string> threeEntries() {
  std::vector<std::string> lines = {"[ML.00]", "3"};
  for (int e = 1; e <= 3; ++e) {
    // For entry 1 these are 10, 2, 15, 2 and 4: the caption starts at column 10 on row 2, and the
    // closing 4 is the colour set the tests expect on the captions.
    for (int n : {e * 10, 2, e * 10 + 5, 2, 4}) lines.push_back(std::to_string(n));
    lines.push_back("\" Entry" + std::to_string(e) + " \"");
    lines.push_back(e == 2 ? ".." : "\"About entry " + std::to_string(e) + "\"");
  }
  for (int e = 1; e <= 3; ++e) {
    // For entry 1 these are 9, 3, 21, 7, 5 and 2. The left side of the frame stands in column 10,
    // so the items begin at column 11, on rows 4 and 5.
    for (int n : {e * 10 - 1, 3, e * 10 + 11, 7, 5, 2}) lines.push_back(std::to_string(n));
    lines.push_back("\" " + std::to_string(e) + ".1    \"");
    lines.push_back("\" " + std::to_string(e) + ".2    \"");
  }
  return lines;
}

// GoogleTest builds a new fixture for each test, so screen, settings and input start afresh there,
// but the cases looped over inside one test share a rig. The rig has to be declared before the
// reference into it, since members are initialised in that order.
struct SystemMenusTest : ::testing::Test {
  ListsRig rig;
  SystemMenus& menus = rig.menus;

  // The key is the front part of the help topic: F1 on item 2 with the key TOL asks for TOL02. The
  // result is the number of the item, or 0 when the menu was left without a choice.
  int popup(const std::string& header = "[ML.06]", const std::string& file = "T.MNU", const std::string& key = "TOL") {
    return menus.pickFromPopup(true, true, 1, file, header, key);
  }
  // The bar opens on entry `first`. A choice comes back as entry times 100 plus item, and 0 means
  // that the bar was left.
  int bar(int first = 1, const std::string& header = "[ML.00]", const std::string& file = "T.MNU",
          const std::string& key = "UPA") {
    return menus.pickFromMenuBar(true, true, first, file, header, key);
  }
  // Runs `look` each time the menu takes a key, that is, while it waits.
  void whileWaiting(std::function<void()> look) { rig.m.input.onKeyRead = std::move(look); }
};

TEST_F(SystemMenusTest, APopupDrawsItsItemsAndHighlightsTheFirst) {
  rig.writeLines("T.MNU", threeItems);
  std::vector<std::string> rows;
  std::vector<std::uint8_t> attrs;
  whileWaiting([&] {
    // F10 and Esc make the menu read more than once. Only the first look counts, and a second
    // would add five more rows to the list.
    if (!rows.empty()) return;
    for (int r = 5; r <= 9; ++r) rows.push_back(rig.shown(1, r, 40));
    // Column 12 is the first cell of an item, and the three items lie on rows 6 to 8.
    for (int i = 1; i <= 3; ++i) attrs.push_back(rig.attr(12, 5 + i));
  });
  // The menu has to pass over this key and read on to the Esc, which alone ends the call.
  rig.press(scan::f10);  // no key of the pop-up
  rig.key(key::esc);
  EXPECT_EQ(popup(), 0);
  ASSERT_EQ(rows.size(), 5u);
  // Window 9's frame with margins; the items at column left + 2.
  EXPECT_EQ(rows[0], "fffffffff ╔════════════════╗ fffffffffff");
  // The rig fills row r with the letter 'a' + r, so row 6 is made of g's. Wherever such letters
  // stand, the menu has left the screen alone.
  EXPECT_EQ(rows[1], "ggggggggg ║ One            ║ ggggggggggg");
  EXPECT_EQ(rows[3], "iiiiiiiii ║ Three          ║ iiiiiiiiiii");
  EXPECT_EQ(rows[4], "jjjjjjjjj ╚════════════════╝ jjjjjjjjjjj");
  EXPECT_EQ(attrs, (std::vector<std::uint8_t>{rig.accent(9), rig.body(9), rig.body(9)}));
  EXPECT_EQ(rig.helpLine().substr(0, 14), "F1=HELP  <ESC>");
}

TEST_F(SystemMenusTest, APopupWrapsRoundAndTakesLettersForTheArrowsAndClicksOnItsItems) {
  rig.writeLines("T.MNU", threeItems);
  struct Case {
    const char* name;
    std::function<void(ListsRig&)> script;
    int result;
    int clicks;
  };
  // The letters work because the scan codes of Up and Down are the bytes of H and P, and small
  // letters count too. In the letter case P and p go from item 1 to 3 and h goes back to 2, which
  // makes three moves and three tones. Picking an item with the mouse makes no tone.
  const std::vector<Case> cases = {
      {"Enter at once", [](ListsRig& r) { r.key(key::enter); }, 1, 0},
      {"Up on the first is the last", [](ListsRig& r) { r.press(scan::up), r.key(key::enter); }, 3, 1},
      {"Down on the last is the first", [](ListsRig& r) { r.press(scan::up), r.press(scan::down), r.key(key::enter); },
       1, 2},
      {"h and P as Up and Down", [](ListsRig& r) { r.key('P'), r.key('p'), r.key('h'), r.key(key::enter); }, 2, 3},
      {"Left and Right do nothing", [](ListsRig& r) { r.press(scan::right), r.press(scan::left), r.key(key::enter); },
       1, 0},
      // The items lie on rows 6 to 8, columns 12 to 27.
      {"a click on item 2", [](ListsRig& r) { r.click(12, 7); }, 2, 0},
      {"a click on the last cell of item 3", [](ListsRig& r) { r.click(27, 8); }, 3, 0},
      {"clicks on the frame, the margin, the shadow and the desktop do nothing",
       [](ListsRig& r) {
         // None of these clicks may pick or move, so the Down after them still starts from item 1
         // and gives item 2 with a single tone.
         r.click(11, 7), r.click(10, 7), r.click(29, 7), r.click(20, 5), r.click(20, 20), r.press(scan::down),
             r.key(key::enter);
       },
       2, 1},
      {"the wheel down twice, then the right button",
       [](ListsRig& r) {
         // The wheel moves the highlight wherever the pointer is. The right button leaves with 0
         // even though it is pressed on item 2.
         r.click(50, 20, Kind::wheelDown), r.click(50, 20, Kind::wheelDown), r.click(12, 7, Kind::rightButton);
       },
       0, 2},
      {"Esc", [](ListsRig& r) { r.press(scan::down), r.key(key::esc); }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The speaker collects sounds across the cases, so it is emptied before each one to count only
    // the tones of its own moves.
    rig.m.speaker.sounds.clear();
    // The script only fills the queue, and the menu takes the keys in the call below. A script
    // therefore has to end with a key or click that closes the menu.
    c.script(rig);
    EXPECT_EQ(popup(), c.result);
    EXPECT_EQ(rig.m.speaker.tones(), c.clicks);
  }
}

TEST_F(SystemMenusTest, EscRestoresTheScreenUnderThePopupAndItsMemory) {
  rig.writeLines("T.MNU", threeItems);
  rig.kit.settings().setSwitch(10, true);
  // Known characters go where the free-memory figure will appear, so that the snapshot taken next
  // holds something that can be put back exactly.
  rig.kit.video().writeAt(1, 24, 0x07, std::string(9, 'x'));
  const auto before = rig.m.video.cells();
  const std::uint32_t freeBefore = rig.kit.memory().freeBytes();
  std::uint32_t freeMeanwhile = 0;
  // The figure is taken while the menu waits. It must lie below the starting one by more than the
  // menu's record alone, because the saved screen takes room as well.
  whileWaiting([&] { freeMeanwhile = rig.kit.memory().freeBytes(); });
  rig.press(scan::down);
  rig.key(key::esc);
  EXPECT_EQ(popup(), 0);
  // The menu's record and the screen under its window took their room while it was up.
  EXPECT_LT(freeMeanwhile + sizeof(PopupMenu), freeBefore);
  // The figures must agree to the byte, so both the record and the saved screen have been given
  // back.
  EXPECT_EQ(rig.kit.memory().freeBytes(), freeBefore);
  // Everything as it was but the free-memory figure and the help line.
  auto after = rig.m.video.cells();
  // The figure is set to the right in eight cells with a blank after it, which fills exactly the
  // nine cells that held the x's.
  EXPECT_EQ(rig.text(1, 24, 9), padLeft(std::to_string(freeBefore), ' ', 8) + " ");
  // Putting the x's back lets the loop compare the whole of row 24 without an exception for the
  // figure.
  rig.kit.video().writeAt(1, 24, 0x07, std::string(9, 'x'));
  after = rig.m.video.cells();
  // Row 25 is left out because the help line there has changed.
  for (int r = 1; r <= 24; ++r) {
    for (int col = 1; col <= 80; ++col) {
      // A cell is two bytes, the character and its attribute, and both have to be as before.
      const int at = VideoMemory::offset(col, r);
      if (before[at] != after[at] || before[at + 1] != after[at + 1]) ADD_FAILURE() << "cell " << col << "," << r;
    }
  }
}

TEST_F(SystemMenusTest, F1InAPopupAsksForTheTopicOfTheKeyAndTheItem) {
  // The menu maker's pop-up of the supplied file: item 11 is the last.
  rig.press(scan::up);
  // The Up before this went round from item 1 to item 11, the last one. Both ways of asking for
  // help must therefore name MAK followed by 11.
  rig.press(scan::f1);
  rig.key(';');  // F1 too
  rig.key(key::esc);
  EXPECT_EQ(menus.pickFromPopup(true, true, 1, "QV.MNU", "[ML.01]", "MAK"), 0);
  ASSERT_EQ(rig.help.calls.size(), 2u);
  EXPECT_EQ(rig.help.calls[0].key, "MAK11");
  EXPECT_EQ(rig.help.calls[0].modeLabel, "   HELP   ");
  EXPECT_EQ(rig.help.calls[1].key, "MAK11");
  // Help ran under its own mode label, and afterwards the pop-up's label and help line must be
  // back.
  EXPECT_EQ(rig.modeLabel(), "   EDIT   ");
  EXPECT_EQ(rig.helpLine().substr(0, 14), "F1=HELP  <ESC>");

  // Item numbers below ten are padded to two digits, so item 2 gives TOL02.
  rig.press(scan::down);
  rig.press(scan::f1);
  rig.key(key::esc);
  EXPECT_EQ(menus.pickFromPopup(true, true, 1, "QV.MNU", "[ML.06]", "TOL"), 0);
  EXPECT_EQ(rig.help.calls.back().key, "TOL02");
}

TEST_F(SystemMenusTest, ABarDrawsItsCaptionsAndOpensThePullDownOfTheFirstEntry) {
  rig.writeLines("T.MNU", threeEntries());
  std::vector<std::string> seen;
  // Each look replaces the one before. Esc is the only key here, so the last look shows the bar as
  // it was first drawn.
  whileWaiting([&] { seen = {rig.shown(1, 2, 40), rig.shown(1, 4, 40), rig.text(2, 25, 36)}; });
  rig.key(key::esc);
  EXPECT_EQ(bar(), 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "ccccccccc Entry1 cc Entry2 cc Entry3 ccc");
  EXPECT_EQ(seen[1], "eeeeeeee ║ 1.1    ║ eeeeeeeeeeeeeeeeeeee");
  // The description is 13 characters long and the field 36, so 23 blanks follow it.
  EXPECT_EQ(seen[2], "About entry 1" + std::string(23, ' '));
  // After Esc every caption is plain.
  for (int col : {10, 20, 30}) EXPECT_EQ(rig.attr(col, 2), rig.body(4));
}

TEST_F(SystemMenusTest, RightFromTheLastEntryGoesToTheFirst) {
  rig.writeLines("T.MNU", threeEntries());
  std::vector<std::string> pullDownRows;
  std::vector<std::uint8_t> captions;
  whileWaiting([&] {
    // The stretch covers columns 9 to 50, wide enough for the pull-downs of entries 1 and 3
    // together. The two keys give two looks, one before the move and one after it.
    pullDownRows.push_back(rig.shown(9, 4, 42));
    captions = {rig.attr(10, 2), rig.attr(30, 2)};
  });
  rig.key('M');
  rig.key(key::enter);
  EXPECT_EQ(bar(3), 101);
  ASSERT_EQ(pullDownRows.size(), 2u);
  // Entry 3's pull-down at first; then entry 1's, with the screen under entry 3's back.
  EXPECT_EQ(pullDownRows[0], std::string(20, 'e') + " ║ 3.1    ║ " + std::string(10, 'e'));
  EXPECT_EQ(pullDownRows[1], " ║ 1.1    ║ " + std::string(30, 'e'));
  EXPECT_EQ(captions, (std::vector<std::uint8_t>{rig.accent(4), rig.body(4)}));
}

TEST_F(SystemMenusTest, ThePullDownWrapsAndTheResultIsEntryTimesHundredPlusItem) {
  rig.writeLines("T.MNU", threeEntries());
  struct Case {
    const char* name;
    std::function<void(ListsRig&)> script;
    int result;
  };
  // A move along the bar starts again at item 1: Down and then Left from entry 1 gives 301 and not
  // 302. In the letter case m and M go to entry 3 and k goes back to entry 2, which gives 201.
  const std::vector<Case> cases = {
      {"Enter at once", [](ListsRig& r) { r.key(key::enter); }, 101},
      {"Up on item 1 is item 2", [](ListsRig& r) { r.press(scan::up), r.key(key::enter); }, 102},
      {"Down twice is item 1", [](ListsRig& r) { r.press(scan::down), r.press(scan::down), r.key(key::enter); }, 101},
      {"Left from entry 1 is entry 3, item 1",
       [](ListsRig& r) { r.press(scan::down), r.press(scan::left), r.key(key::enter); }, 301},
      {"K and M as Left and Right", [](ListsRig& r) { r.key('m'), r.key('M'), r.key('k'), r.key(key::enter); }, 201},
      // The captions lie on row 2 from columns 10, 20 and 30, eight wide; entry
      // e's pull-down has its items on rows 4 and 5 from column 10e + 1.
      {"a click on item 2 of the open pull-down", [](ListsRig& r) { r.click(11, 5); }, 102},
      {"a click on a caption opens its pull-down, where a click picks",
       [](ListsRig& r) { r.click(37, 2), r.click(31, 4); }, 301},
      {"a click on a caption only moves there",
       [](ListsRig& r) { r.click(20, 2), r.press(scan::down), r.key(key::enter); }, 202},
      {"clicks beside the captions, on the open one and where a closed pull-down would be do nothing",
       [](ListsRig& r) { r.click(18, 2), r.click(10, 2), r.click(25, 5), r.click(11, 3), r.key(key::enter); }, 101},
      {"the wheel up, then the right button",
       [](ListsRig& r) { r.click(1, 1, Kind::wheelUp), r.click(20, 2, Kind::rightButton); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.script(rig);
    EXPECT_EQ(bar(), c.result);
    // Whether a case picked something or left the bar, the mouse must have a column step of 6
    // afterwards.
    EXPECT_EQ(rig.input.mouseColumnStep(), 6);
  }
}

TEST_F(SystemMenusTest, AnEntryWithoutADescriptionLeavesTheLastOneStanding) {
  rig.writeLines("T.MNU", threeEntries());
  std::vector<std::string> descriptions;
  whileWaiting([&] { descriptions.push_back(rig.text(2, 25, 36)); });
  // Two moves to the right and the Esc give three looks, at entries 1, 2 and 3. The second must
  // still show the text of entry 1.
  rig.key('M');
  rig.key('M');
  rig.key(key::esc);
  EXPECT_EQ(bar(), 0);
  const std::string blanks(23, ' ');
  EXPECT_EQ(descriptions,
            (std::vector<std::string>{"About entry 1" + blanks, "About entry 1" + blanks, "About entry 3" + blanks}));
  // The description mixes the two pairs of colour set 3, with the accent's foreground on the
  // body's background.
  EXPECT_EQ(rig.attr(2, 25),
            VideoKit::makeAttr(rig.kit.settings().colourSet(3).accentFore, rig.kit.settings().colourSet(3).bodyBack));
}

TEST_F(SystemMenusTest, TheSuppliedUserBarsGiveTheResultsOfTheirCallers) {
  // The browser: entry 1 drops change, copy, delete; the others have no pull-down.
  struct Case {
    const char* name;
    std::function<void(ListsRig&)> script;
    int result;
  };
  // An entry without a pull-down answers as if its item 1 were picked, so entry 8 gives 801, and
  // Up and Down change nothing there. Left from entry 1 goes round to entry 8. In the pull-down of
  // entry 1 the items lie on rows 4 to 6, which makes the click on row 6 the third item, 103.
  const std::vector<Case> browser = {
      {"delete", [](ListsRig& r) { r.press(scan::up), r.key(key::enter); }, 103},
      {"next", [](ListsRig& r) { r.press(scan::right), r.press(scan::right), r.key(key::enter); }, 301},
      {"leave", [](ListsRig& r) { r.press(scan::left), r.key(key::enter); }, 801},
      {"Up and Down without a pull-down",
       [](ListsRig& r) { r.press(scan::left), r.press(scan::down), r.key(key::enter); }, 801},
      // " Edit " at column 2 drops change, copy and delete at (1, 3) - (14, 8); " Next " is at column 19.
      {"a click on delete", [](ListsRig& r) { r.click(11, 6); }, 103},
      {"a click on a caption without a pull-down picks it", [](ListsRig& r) { r.click(24, 2); }, 301},
  };
  for (const Case& c : browser) {
    SCOPED_TRACE(c.name);
    c.script(rig);
    EXPECT_EQ(bar(1, "[ML.03]", "QV.MNU", "UPB"), c.result);
  }
  // Started at the entry of the last result, as the browser does.
  rig.key(key::enter);
  // Enter at once returns the entry the bar was started on, with item 1.
  EXPECT_EQ(bar(6, "[ML.03]", "QV.MNU", "UPB"), 601);
  rig.press(scan::right);
  rig.key(key::enter);
  EXPECT_EQ(bar(1, "[ML.00]", "QV.MNU", "UPA"), 201);
}

TEST_F(SystemMenusTest, F1InABarAsksForTheTopicOfTheKeyTheEntryAndTheItem) {
  // The topic is the key, the entry and the item, one digit each. Entry 8 has no pull-down and
  // counts as item 1, so it gives UPB81. Right then goes round to entry 1, Down goes to item 2,
  // and the topic is UPB12.
  rig.press(scan::left);  // entry 8
  rig.press(scan::f1);
  rig.press(scan::right);
  rig.press(scan::down);
  rig.key(';');
  rig.key(key::esc);
  EXPECT_EQ(bar(1, "[ML.03]", "QV.MNU", "UPB"), 0);
  ASSERT_EQ(rig.help.calls.size(), 2u);
  EXPECT_EQ(rig.help.calls[0].key, "UPB81");
  EXPECT_EQ(rig.help.calls[0].modeLabel, "   HELP   ");
  EXPECT_EQ(rig.help.calls[1].key, "UPB12");
  EXPECT_EQ(rig.modeLabel(), "   USER   ");
  EXPECT_EQ(rig.helpLine().substr(0, 14), "F1=HELP  <ESC>");
}

TEST_F(SystemMenusTest, EscInABarRestoresTheScreenUnderThePullDown) {
  rig.writeLines("T.MNU", threeEntries());
  const auto before = rig.m.video.cells();
  rig.press(scan::down);
  rig.key(key::esc);
  EXPECT_EQ(bar(), 0);
  // Rows 3 to 7, where entry 1's pull-down was, are as before.
  const auto after = rig.m.video.cells();
  // The end offset is that of row 8 and is not included, so rows 3 to 7 are compared, characters
  // and attributes alike. The bar's own row 2 is not part of this, since the captions stay on the
  // screen.
  EXPECT_EQ(
      std::vector<std::uint8_t>(before.begin() + VideoMemory::offset(1, 3), before.begin() + VideoMemory::offset(1, 8)),
      std::vector<std::uint8_t>(after.begin() + VideoMemory::offset(1, 3), after.begin() + VideoMemory::offset(1, 8)));
}

TEST_F(SystemMenusTest, AMissingSectionEndsTheRunWithItsReport) {
  try {
    bar(1, "[ML.09]", "QV.MNU", "UPA");
    // This is reached only if the bar returned. The missing section must end the run by an
    // exception before that.
    ADD_FAILURE() << "the bar was shown";
  } catch (const RunEnded& ended) {
    EXPECT_NE(ended.exitCode, 0);
    EXPECT_EQ(ended.report, "The internal menu file QV.MNU has no section [ML.09].");
  }
}

}  // namespace
}  // namespace qv::testing
