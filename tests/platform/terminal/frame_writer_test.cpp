#include "platform/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/screen_model.h"

namespace qv::testing {
namespace {

struct Fixture {
  TerminalControls controls;
  ColourMap map{TerminalColours{256, false}};
  GlyphSet glyphs = GlyphSet::utf8();
  FrameWriter writer{controls};
  ScreenModel screen;

  std::string write(const Frame& f, int cursorColumn = 0, int cursorRow = 0) {
    std::string out;
    writer.write(f, map.styles(), cursorColumn, cursorRow, true, out);
    screen.feed(out);
    return out;
  }
};

TEST(FrameWriter, SendsOnlyWhatChanged) {
  Fixture t;
  Frame f = filled(' ', 0x1E);
  std::string first = t.write(f);
  EXPECT_EQ(first.rfind("\x1b[m\x1b[H\x1b[2J", 0), 0u) << "a first paint starts from a cleared screen";
  EXPECT_LT(first.size(), 400u) << "equal cells go out as repeats";
  EXPECT_EQ(t.write(f), "") << "an identical frame sends nothing";

  put(f, 10, 5, 'X', 0x1E);
  EXPECT_EQ(t.write(f), "\x1b[5;10HX");

  // Changes close together on a row: the cells between go out again, cheaper
  // than a move (the cursor stood after the X).
  put(f, 12, 5, 'Y', 0x1E);
  put(f, 14, 5, 'Z', 0x1E);
  EXPECT_EQ(t.write(f), " Y Z");

  // A colour change names only what differs; back on the same row a column
  // move is shorter than a full one.
  put(f, 10, 5, 'X', 0x1F);
  EXPECT_EQ(t.write(f), "\x1b[10G\x1b[97mX");
  put(f, 11, 5, ' ', 0x9F);
  EXPECT_EQ(t.write(f), "\x1b[5m ");
  put(f, 40, 20, 'X', 0x1F);
  EXPECT_EQ(t.write(f), "\x1b[20;40H\x1b[25mX");
  expectShows(t.screen, f, t.map, t.glyphs);
}

TEST(FrameWriter, ShowsTheHardwareCursorWhereSetAndHidesItOffTheScreen) {
  Fixture t;
  Frame f = filled(' ', 0x07);
  std::string out = t.write(f, 5, 3);
  EXPECT_EQ(out.substr(out.size() - 12), "\x1b[3;5H\x1b[?25h");
  EXPECT_EQ(t.write(f, 5, 3), "");
  EXPECT_EQ(t.write(f, 6, 3), " ") << "the blank under the cursor is the cheapest move";
  EXPECT_EQ(t.write(f, 30, 3), "\x1b[30G");
  EXPECT_EQ(t.write(f, 0, 0), "\x1b[?25l");
  EXPECT_EQ(t.write(f, 81, 3), "");
  EXPECT_FALSE(t.screen.cursorVisible());
  t.write(f, 80, 25);
  EXPECT_TRUE(t.screen.cursorVisible());
  EXPECT_EQ(t.screen.row(), 24);
  EXPECT_EQ(t.screen.column(), 79);
}

TEST(FrameWriter, EveryGlyphOfTheCodePageReachesTheScreen) {
  Fixture t;
  Frame f = filled(' ', 0x07);
  for (int code = 0; code < 256; ++code) put(f, code % 80 + 1, code / 80 + 1, static_cast<std::uint8_t>(code), 0x07);
  t.write(f);
  expectShows(t.screen, f, t.map, t.glyphs);
  EXPECT_EQ(t.screen.at(0, 0x1E).glyph, U'\u25B2');
  EXPECT_EQ(t.screen.at(0, 0x1F).glyph, U'\u25BC');
}

TEST(FrameWriter, ForgettingRepaintsEverything) {
  Fixture t;
  Frame f = filled(0xB0, 0x17);
  t.write(f);
  t.writer.forget();
  ScreenModel fresh;
  std::string out;
  t.writer.write(f, t.map.styles(), 0, 0, false, out);
  fresh.feed(out);
  expectShows(fresh, f, t.map, t.glyphs);
}

// Random windows opening and closing over a desktop, under every kind of
// terminal and a palette that changes now and then: the screen always shows
// the frame.
TEST(FrameWriter, KeepsTheScreenEqualToTheFrameThroughRandomChanges) {
  const TerminalColours kinds[] = {{8, false}, {16, false}, {256, false}, {256, true}};
  for (const TerminalColours& kind : kinds) {
    for (bool mono : {false, true}) {
      Fixture t;
      t.map.setTerminalColours(kind);
      t.map.setMonochrome(mono);
      std::mt19937 random(1234);
      auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
      Frame f = filled(0xB0, 0x17);
      for (int c = 1; c <= 80; ++c) {
        put(f, c, 1, ' ', 0x70);
        put(f, c, 25, static_cast<std::uint8_t>('A' + c % 26), 0x30);
      }
      std::vector<Frame> saved;
      for (int step = 0; step < 150; ++step) {
        if (!saved.empty() && pick(0, 2) == 0) {
          f = saved.back();
          saved.pop_back();
        } else {
          saved.push_back(f);
          int left = pick(1, 80), top = pick(1, 25);
          int right = pick(left, 80), bottom = pick(top, 25);
          auto attr = static_cast<std::uint8_t>(pick(0, 255));
          for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
              put(f, c, r, static_cast<std::uint8_t>(r == top || r == bottom ? 0xCD : pick(0, 3) ? ' ' : pick(0, 255)), attr);
        }
        if (step % 37 == 36) t.map.setPaletteRegister(static_cast<std::uint8_t>(pick(0, 15)), static_cast<std::uint8_t>(pick(0, 63)));
        int cursorColumn = pick(0, 81), cursorRow = pick(0, 26);
        t.write(f, cursorColumn, cursorRow);
        expectShows(t.screen, f, t.map, t.glyphs);
        bool onScreen = cursorColumn >= 1 && cursorColumn <= 80 && cursorRow >= 1 && cursorRow <= 25;
        ASSERT_EQ(t.screen.cursorVisible(), onScreen);
        if (onScreen) {
          ASSERT_EQ(t.screen.row(), cursorRow - 1);
          ASSERT_EQ(t.screen.column(), cursorColumn - 1);
        }
      }
    }
  }
}

struct SgrCase {
  Style from, to;
  std::string bytes;
};

TEST(FrameWriter, ColourChangesAreTheShorterOfAResetAndTheDifference) {
  auto ansi = [](int i) { return Colour{Colour::Kind::ansi, static_cast<std::uint8_t>(i)}; };
  Style blueOnRed{ansi(4), ansi(1)};
  Style blinking = blueOnRed;
  blinking.blink = true;
  Style boldBlink = blinking;
  boldBlink.bold = true;
  Style plain;
  Style reversed;
  reversed.reverse = true;
  Style truecolour{Colour{Colour::Kind::rgb, 0, 255, 85, 0}, Colour{Colour::Kind::indexed, 21}};
  const SgrCase cases[] = {
      {blueOnRed, blueOnRed, ""},
      {blueOnRed, blinking, "\x1b[5m"},
      {boldBlink, blueOnRed, "\x1b[22;25m"},
      {boldBlink, plain, "\x1b[m"},
      {plain, reversed, "\x1b[7m"},
      {reversed, blueOnRed, "\x1b[0;34;41m"},
      {blueOnRed, Style{ansi(12), ansi(1)}, "\x1b[94m"},
      {plain, truecolour, "\x1b[38;2;255;85;0;48;5;21m"},
  };
  for (const SgrCase& c : cases) EXPECT_EQ(sgrChange(&c.from, c.to), c.bytes) << ::testing::PrintToString(c.bytes);
  EXPECT_EQ(sgrChange(nullptr, blueOnRed), "\x1b[0;34;41m");
}

}  // namespace
}  // namespace qv::testing
