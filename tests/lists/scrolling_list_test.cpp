#include "lists/scrolling_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv {
namespace {

using Edge = ScrollingList::Edge;
using Marker = ScrollingList::Marker;

// What a list drew, in order: "3:5*" is entry 5 highlighted on row 3, "^s"
// the upper marker shown, "v-" the lower one hidden, "c" a click.
struct Recorder {
  std::vector<std::string> drawn;
  ScrollingList::Drawing drawing() {
    return {.entry =
                [this](int row, int entry, bool on) {
                  drawn.push_back(std::to_string(row) + ":" + std::to_string(entry) + (on ? "*" : ""));
                },
            .marker =
                [this](Edge edge, Marker marker) {
                  drawn.push_back(std::string(edge == Edge::above ? "^" : "v") + (marker == Marker::hidden  ? "-"
                                                                                  : marker == Marker::shown ? "s"
                                                                                                            : "S"));
                },
            .click = [this] { drawn.push_back("c"); }};
  }
  std::string last(std::size_t n) const {
    std::string s;
    for (std::size_t i = drawn.size() >= n ? drawn.size() - n : 0; i < drawn.size(); ++i) s += drawn[i] + " ";
    return s;
  }
};

// Seven entries in three rows: the cursor walks onto the markers before the
// list scrolls, a page keeps the cursor's row, the ends hide their marker.
TEST(ScrollingList, MovesThroughALongerListAsItsKeysSay) {
  struct Case {
    const char* keys;  // d down, u up, n page down, p page up, h home, e end, s scroll at the cursor's marker
    int top, cursorRow;
    const char* drawnLast;
  };
  const Case cases[] = {
      {"dd", 1, 3, "c 2:2 3:3* "},
      {"ddd", 1, 4, "c 3:3 vS "},      // onto the lower marker
      {"ddds", 2, 4, "1:2 2:3 3:4 "},  // Enter there scrolls one line, the cursor stays
      {"dddu", 1, 3, "c 3:3* "},       // back off the marker
      {"u", 1, 1, ""},                 // nothing above the first
      {"n", 4, 1, "1:4 2:5 3:6 1:4* "},
      {"nn", 5, 3, "1:5 2:6 3:7 3:7* v- "},  // the last page: the cursor on the last entry
      {"ep", 2, 3, "1:2 2:3 3:4 3:4* "},
      {"eh", 1, 1, "3:3 1:1* ^- "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Recorder r;
    ScrollingList list(7, 3, r.drawing());
    for (char k : std::string(c.keys)) {
      switch (k) {
        case 'd': list.down(); break;
        case 'u': list.up(); break;
        case 'n': list.pageDown(); break;
        case 'p': list.pageUp(); break;
        case 'h': list.home(); break;
        case 'e': list.end(); break;
        case 's': list.scrollAt(list.cursorRow()); break;
      }
    }
    EXPECT_EQ(list.top(), c.top);
    EXPECT_EQ(list.cursorRow(), c.cursorRow);
    const std::string expected = c.drawnLast;
    EXPECT_EQ(r.last(static_cast<std::size_t>(std::count(expected.begin(), expected.end(), ' '))), expected);
  }
}

TEST(ScrollingList, AListShownWholeGoesRoundAndAListOfOneDoesNotScroll) {
  Recorder r;
  ScrollingList whole(3, 3, r.drawing());
  whole.stepRound(-1);
  EXPECT_EQ(whole.current(), 3);
  EXPECT_EQ(r.last(3), "c 1:1 3:3* ");
  whole.stepRound(1);
  EXPECT_EQ(whole.current(), 1);

  ScrollingList one(1, 1, r.drawing());
  const std::size_t before = r.drawn.size();
  one.down();
  one.pageDown();
  one.end();
  EXPECT_EQ(r.drawn.size(), before);
  EXPECT_EQ(one.current(), 1);

  ScrollingList none(0, 0, r.drawing());
  none.stepRound(1);
  none.highlight(true);
  EXPECT_EQ(r.drawn.size(), before) << "an empty list draws nothing and does not click";
}

}  // namespace
}  // namespace qv
