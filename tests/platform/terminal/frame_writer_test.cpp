#include "platform/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/screen_model.h"

namespace qv::testing {
namespace {

// Pairs as terminfo's acsc lists them: a VT100 line-drawing letter, then the byte this terminal
// wants for it.
constexpr const char* xtermPairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr const char* tmuxPairs = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// ECMA-48 with some of a real terminal's habits taken away, as terminfo
// describes them for xterm, tmux, vt100 and the like.
struct Controls : TerminalControls {
  const char* name = "xterm";
  bool eraseChars = true, bce = true, xenl = true;
  std::string pairs = xtermPairs, enter = "\x1b(0", exit = "\x1b(B";

  std::string eraseCharacters(int count) const override {
    return eraseChars ? TerminalControls::eraseCharacters(count) : "";
  }
  bool erasesInBackground() const override { return bce; }
  bool wrapsAfterLastColumn() const override { return xenl; }
  bool scrollsAtLastCell() const override { return !xenl; }
  std::string lineDrawingPairs() const override { return pairs; }
  std::string enterLineDrawing() const override { return enter; }
  std::string exitLineDrawing() const override { return exit; }
};

Controls xterm() { return Controls{}; }
Controls tmux() {
  Controls c;
  c.name = "tmux";
  c.eraseChars = false;
  c.bce = false;
  c.pairs = tmuxPairs;
  c.enter = "\x0e";
  c.exit = "\x0f";
  return c;
}
// PC-ANSI: the cursor moves on after the last column at once.
Controls ansi() {
  Controls c;
  c.name = "ansi";
  c.xenl = false;
  c.bce = false;
  c.pairs = "";
  return c;
}

// writer is built from controls, so controls has to be declared first: members are initialised in
// declaration order. writer gets no glyph set, and the checks compare against UTF-8 glyphs.
struct Fixture {
  TerminalControls controls;
  ColourMap map{TerminalColours{256, false}};
  GlyphSet glyphs = GlyphSet::utf8();
  FrameWriter writer{controls};
  ScreenModel screen;

  // The cursor is given in columns and rows from 1, so the default 0, 0 puts it off the screen.
  // Each result also goes to screen, which keeps the model in step with the writer.
  std::string write(const Frame& f, int cursorColumn = 0, int cursorRow = 0, bool cursorShown = true) {
    std::string out;
    writer.write(f, map.styles(), cursorColumn, cursorRow, cursorShown, out);
    screen.feed(out);
    return out;
  }
};

TEST(FrameWriter, SendsOnlyWhatChanged) {
  Fixture t;
  Frame f = filled(' ', 0x1E);
  std::string first = t.write(f);
  EXPECT_EQ(first.rfind("\x1b[m\x1b[H\x1b[2J", 0), 0u) << "a first paint starts from a cleared screen";
  EXPECT_LT(first.size(), 400u) << "blank rows go out as erases";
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
  // The last 12 bytes are a move of 6 and the show-cursor sequence of 6; the cursor is placed
  // before it is shown.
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
  // Where the system puts no caret the cursor stays hidden, wherever it is.
  EXPECT_EQ(t.write(f, 80, 25, false), "\x1b[?25l");
  EXPECT_EQ(t.write(f, 10, 2, false), "");
  EXPECT_FALSE(t.screen.cursorVisible());
}

TEST(FrameWriter, EveryGlyphOfTheCodePageReachesTheScreen) {
  Fixture t;
  Frame f = filled(' ', 0x07);
  // 80 codes to a row: code 255 lands in column 16 of row 4. The model counts from 0, so 1Eh is
  // at(0, 0x1E) below.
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
  // A blank model has seen none of the earlier bytes, so a cell that the writer skipped would show
  // up as a difference. t.write would feed the old screen instead.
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
              put(f, c, r,
                  static_cast<std::uint8_t>(r == top || r == bottom ? 0xCD
                                            : pick(0, 3)            ? ' '
                                                                    : pick(0, 255)),
                  attr);
        }
        if (step % 37 == 36)
          t.map.setPaletteRegister(static_cast<std::uint8_t>(pick(0, 15)), static_cast<std::uint8_t>(pick(0, 63)));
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

// A reset wins where it takes fewer bytes: from reverse to blue on red, 0;34;41 is shorter than
// 27;34;41. From bold and blinking to blue on red, 22;25 is shorter than a reset that names both
// colours again.
TEST(FrameWriter, ColourChangesAreTheShorterOfAResetAndTheDifference) {
  // Hides the ansi() above, which returns Controls, for the rest of this test.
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
  // Null stands for an unknown current style, so the change has to start from a reset.
  EXPECT_EQ(sgrChange(nullptr, blueOnRed), "\x1b[0;34;41m");
}

// A screen the terminal already shows blank in its default colours, where
// attribute 07h stands for those colours and 04h, 41h, 4Fh for others.
struct RunFixture {
  Controls controls;
  GlyphSet glyphs;
  std::array<Style, 256> styles{};
  FrameWriter writer;
  Frame frame = filled(' ', 0x07);

  // writer takes the members, not c and g, which are moved from by then; it works because both
  // members are declared before it.
  RunFixture(Controls c, GlyphSet g) : controls(std::move(c)), glyphs(std::move(g)), writer(controls, glyphs) {
    styles[0x04].fg = Colour{Colour::Kind::ansi, 1};
    styles[0x41].bg = Colour{Colour::Kind::ansi, 4};
    styles[0x41].fg = Colour{Colour::Kind::ansi, 1};
    styles[0x4F].bg = Colour{Colour::Kind::ansi, 4};
    std::string out;
    // These bytes are dropped: the first paint is over, so write() returns only what a test
    // changes afterwards.
    writer.write(frame, styles, 0, 0, false, out);
  }
  std::string write() {
    std::string out;
    writer.write(frame, styles, 0, 0, false, out);
    return out;
  }
};

struct RunCase {
  const char* what;
  Controls controls;
  GlyphSet glyphs;
  std::vector<std::uint8_t> codes;  // from column 10 of row 5
  std::uint8_t attribute;
  std::string bytes;
};

std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// No REP, ever: mosh and other terminals that claim xterm's rep do not
// repeat, and every run that leaned on it collapsed. Runs of blanks are erased
// where erasing gives them their look and costs less; all else is written out.
TEST(FrameWriter, WritesRunsOutAndErasesBlanksWhereItCan) {
  const GlyphSet utf8 = GlyphSet::utf8();
  const std::vector<std::uint8_t> tenX(10, 'x'), tenDouble(10, 0xCD), blanksToTheEnd(71, ' '), twentyBlanks(20, ' ');
  Controls noBce = tmux();
  noBce.eraseChars = true;
  const RunCase cases[] = {
      {"ASCII", xterm(), utf8, tenX, 0x04, "\x1b[5;10H\x1b[31mxxxxxxxxxx"},
      {"a multi-byte glyph", xterm(), utf8, tenDouble, 0x04, "\x1b[5;10H\x1b[31m" + times("\xe2\x95\x90", 10)},
      {"line drawing", xterm(), GlyphSet::ascii(xtermPairs), tenDouble, 0x04,
       "\x1b[5;10H\x1b[31m\x1b(0qqqqqqqqqq\x1b(B"},
      {"line drawing by shift-out",
       tmux(),
       GlyphSet::ascii(tmuxPairs),
       {0xC9, 0xCD, 0xCD, 0xBB},
       0x04,
       "\x1b[5;10H\x1b[31m\x0elqqk\x0f"},
      {"no line-drawing set: ASCII stand-ins",
       ansi(),
       GlyphSet::ascii(""),
       {0xC9, 0xCD, 0xBA, 0xB0, 0xDB},
       0x04,
       "\x1b[5;10H\x1b[31m+=|.#"},
      {"blanks to the end of the row with bce", xterm(), utf8, blanksToTheEnd, 0x4F, "\x1b[5;10H\x1b[44m\x1b[K"},
      {"in a colour, without bce, they are written out", ansi(), utf8, blanksToTheEnd, 0x4F,
       "\x1b[5;10H\x1b[44m" + std::string(71, ' ')},
      {"blanks in the default background are erased", noBce, utf8, twentyBlanks, 0x04, "\x1b[5;10H\x1b[31m\x1b[20X"},
      {"a few blanks cost less written out", xterm(), utf8, {' ', ' ', ' ', ' ', 'x'}, 0x04, "\x1b[5;10H\x1b[31m    x"},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture t(c.controls, c.glyphs);
    for (std::size_t i = 0; i < c.codes.size(); ++i) put(t.frame, 10 + static_cast<int>(i), 5, c.codes[i], c.attribute);
    EXPECT_EQ(t.write(), c.bytes);
  }
}

// Whole rows one after the other: the terminal's own wrap at the margin
// carries the cursor on, where it is delayed; where it is not, the bottom
// right corner is left alone rather than scroll the screen.
TEST(FrameWriter, RowsCarryOnThroughTheMarginAndTheCornerNeverScrolls) {
  for (Controls controls : {tmux(), ansi()}) {
    SCOPED_TRACE(controls.name);
    RunFixture t(controls, GlyphSet::utf8());
    // c + r changes the letter from each column to the next, so there is no run to shorten.
    for (int r = 20; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) put(t.frame, c, r, static_cast<std::uint8_t>('a' + (c + r) % 26), 0x04);
    std::string out = t.write();
    ScreenModel screen(controls.xenl, controls.bce);
    // The constructor's bytes never reached this model, so it is cleared by hand first.
    screen.feed("\x1b[m\x1b[H\x1b[2J" + out);
    std::size_t moves = 0;
    // The cells written hold only small letters, so each H in the output ends a cursor move.
    for (std::size_t at = out.find('H'); at != std::string::npos; at = out.find('H', at + 1)) ++moves;
    if (controls.xenl) {
      EXPECT_EQ(moves, 1u) << "one move to row 20, none after it";
    } else {
      EXPECT_EQ(screen.at(24, 79).glyph, U' ') << "the corner stays as it was";
    }
    for (int r = 20; r <= 25; ++r)
      for (int c = 1; c <= (r == 25 && !controls.xenl ? 79 : 80); ++c)
        ASSERT_EQ(screen.at(r - 1, c - 1).glyph, static_cast<char32_t>('a' + (c + r) % 26)) << c << "," << r;
  }
}

// No control sequence of the bytes is a REP (CSI digits b).
void expectNoRepeats(const std::string& out) {
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    std::size_t end = out.find_first_not_of("0123456789", at + 2);
    ASSERT_FALSE(end != std::string::npos && out[end] == 'b') << "REP at byte " << at;
  }
}

// A window at a random place, of glyphs picked at random from `glyphs`, in one random attribute.
template <class Pick>
void drawRandomWindow(Frame& f, Pick& pick, const std::vector<std::uint8_t>& glyphs) {
  int left = pick(1, 80), top = pick(1, 25);
  int right = pick(left, 80), bottom = pick(top, 25);
  auto attr = static_cast<std::uint8_t>(pick(0, 255));
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      put(f, c, r, glyphs[static_cast<std::size_t>(pick(0, static_cast<int>(glyphs.size()) - 1))], attr);
}

// Random windows over a desktop under every kind of terminal, glyphs and
// colours: the screen always shows the frame, and no REP is sent.
TEST(FrameWriter, EveryKindOfTerminalShowsTheFrame) {
  struct Kind {
    Controls controls;
    GlyphSet glyphs;
  };
  const Kind kinds[] = {
      {xterm(), GlyphSet::utf8()}, {xterm(), GlyphSet::ascii(xtermPairs)},
      {tmux(), GlyphSet::utf8()},  {tmux(), GlyphSet::ascii(tmuxPairs)},
      {ansi(), GlyphSet::utf8()},  {ansi(), GlyphSet::ascii("")},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.controls.name);
    ColourMap map{TerminalColours{16, false}};
    FrameWriter writer(kind.controls, kind.glyphs);
    ScreenModel screen(kind.controls.xenl, kind.controls.bce);
    std::mt19937 random(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Frame f = filled(0xB0, 0x17);
    for (int step = 0; step < 120; ++step) {
      drawRandomWindow(f, pick, {' ', ' ', 'x', 0xCD, 0xBA, 0xC9, 0xB0, 0xDB, 0x1E, 0x82});
      if (step % 40 == 39) writer.forget();
      std::string out;
      writer.write(f, map.styles(), pick(0, 81), pick(0, 26), pick(0, 1) == 1, out);
      screen.feed(out);
      expectNoRepeats(out);
      ASSERT_FALSE(screen.lineDrawingOn()) << "a write ends in the normal set";
      expectShows(screen, f, map, kind.glyphs, !kind.controls.xenl);
    }
  }
}

// A terminal larger than the screen: the frame stands at its top left, a
// row's end does not wrap there, and what lies beyond is left alone.
TEST(FrameWriter, ALargerTerminalShowsTheFrameAtItsTopLeft) {
  struct Size {
    int width, height;
  };
  for (Controls controls : {xterm(), tmux(), ansi()}) {
    // 100x30 is larger both ways; 81x25 has one column more, so column 80 is not the margin, and
    // 80x26 has one row more, so the end of row 25 does not scroll.
    for (Size size : {Size{100, 30}, Size{81, 25}, Size{80, 26}}) {
      SCOPED_TRACE(std::string(controls.name) + " " + std::to_string(size.width) + "x" + std::to_string(size.height));
      ColourMap map{TerminalColours{16, false}};
      FrameWriter writer(controls, GlyphSet::utf8());
      writer.setTerminalSize(size.width, size.height);
      ScreenModel screen(controls.xenl, controls.bce, size.width, size.height);
      std::mt19937 random(7);
      auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
      Frame f = filled(0xB0, 0x17);
      for (int step = 0; step < 60; ++step) {
        drawRandomWindow(f, pick, {' ', ' ', 'x', 0xCD, 0xB0, 0xDB});
        std::string out;
        writer.write(f, map.styles(), pick(0, 81), pick(0, 26), pick(0, 1) == 1, out);
        screen.feed(out);
        // No exception for ansi() here: cell 80,25 is not the last cell in any of these sizes, so
        // it has to be right.
        expectShows(screen, f, map, GlyphSet::utf8());
        for (int r = 0; r < size.height; ++r)
          for (int c = r < screenRows ? screenColumns : 0; c < size.width; ++c) {
            ASSERT_EQ(screen.at(r, c).glyph, U' ') << "column " << c + 1 << " row " << r + 1;
            // An erase to the end of the row in a coloured background would leave blanks past
            // column 80, which only the background check catches.
            ASSERT_TRUE(screen.at(r, c).style.bg == Colour{}) << "column " << c + 1 << " row " << r + 1;
          }
      }
    }
  }
}

}  // namespace
}  // namespace qv::testing
