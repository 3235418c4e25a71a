/*
 * Feeds scripted terminal bytes to ConsoleInput, where one pump() sorts them into mouse events,
 * read through mouse(), and keys, read with takeKey(). takeCursorReport is tried separately on
 * plain strings.
 */
#include "platform/terminal/console_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// The terminal's bytes, all there at once.
struct Bytes : ByteFeed {
  std::string pending;
  // Hands over everything at once and empties pending, so a second fill adds nothing.
  void fill(std::deque<std::uint8_t>& bytes, int) override {
    bytes.insert(bytes.end(), pending.begin(), pending.end());
    pending.clear();
  }
};

// Columns and rows count from 1; only the final letter tells press from release.
std::string sgr(int code, int column, int row, bool press = true) {
  return "\x1b[<" + std::to_string(code) + ';' + std::to_string(column) + ';' + std::to_string(row) +
         (press ? 'M' : 'm');
}

using K = MouseEvent::Kind;

struct MouseCase {
  const char* what;
  std::string bytes;
  std::vector<MouseEvent> events;
};

TEST(ConsoleInput, MouseReportsBecomePressesAndWheelNotchesAtTheirCell) {
  // Releases and motion give no event. A click outside 80 by 25 is dropped, but a wheel notch
  // there is moved to the nearest cell, 120,40 to 80,25. X10 adds 32 to each number, so byte 72 is
  // column 40.
  const MouseCase cases[] = {
      {"left press and release", sgr(0, 12, 7) + sgr(0, 12, 7, false), {{K::leftButton, 12, 7}}},
      {"right press", sgr(2, 80, 25) + sgr(2, 80, 25, false), {{K::rightButton, 80, 25}}},
      {"the wheel", sgr(64, 3, 4) + sgr(65, 3, 4), {{K::wheelUp, 3, 4}, {K::wheelDown, 3, 4}}},
      {"motion, with and without a button, and the middle button", sgr(35, 5, 5) + sgr(32, 6, 5) + sgr(1, 6, 5), {}},
      {"a click beside the screen on a larger terminal", sgr(0, 81, 3) + sgr(0, 3, 26), {}},
      {"the wheel beside it still counts", sgr(65, 120, 40), {{K::wheelDown, 80, 25}}},
      {"X10 encoding", std::string("\x1b[M") + char(32) + char(32 + 40) + char(32 + 13), {{K::leftButton, 40, 13}}},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes feed;
    ConsoleInput input(feed);
    feed.pending = c.bytes;
    input.pump();
    std::vector<MouseEvent> got;
    while (auto e = input.mouse().nextEvent()) got.push_back(*e);
    EXPECT_EQ(got, c.events);
    // Reports that give no event must not turn up as typed characters either.
    EXPECT_FALSE(input.keyWaiting());
  }
}

TEST(ConsoleInput, KeysAroundMouseReportsKeepTheirOrder) {
  Bytes feed;
  ConsoleInput input(feed);
  feed.pending = "a" + sgr(0, 1, 1) + "\x1b[Bb";
  input.pump();
  std::string keys;
  while (input.keyWaiting()) keys.push_back(static_cast<char>(input.takeKey()));
  // The down arrow is two bytes, 0 and 50h. The length 4 keeps the zero from ending the string,
  // and the split literal keeps b out of the hex escape.
  EXPECT_EQ(keys, std::string("a\0\x50"
                              "b",
                              4));
  EXPECT_TRUE(input.mouse().eventWaiting());
  input.clear();
  EXPECT_FALSE(input.mouse().eventWaiting());
}

TEST(CursorReport, IsTakenOutOfWhatWasTyped) {
  struct Case {
    std::string bytes;
    std::optional<CursorReport> report;
    std::string left;
  };
  // The row comes first. A report is cut out and the text around it joined; sequences with another
  // final letter, a missing number or no end stay untouched.
  const Case cases[] = {
      {"\x1b[12;1R", CursorReport{12, 1}, ""},
      {"ab\x1b[3;40Rc", CursorReport{3, 40}, "abc"},
      {"\x1b[A\x1b[25;80R", CursorReport{25, 80}, "\x1b[A"},
      {"\x1b[1;5A", std::nullopt, "\x1b[1;5A"},
      {"\x1b[12R\x1b[;3R", std::nullopt, "\x1b[12R\x1b[;3R"},
      {"\x1b[12;", std::nullopt, "\x1b[12;"},
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    EXPECT_EQ(takeCursorReport(bytes), c.report) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(bytes, c.left) << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace qv
