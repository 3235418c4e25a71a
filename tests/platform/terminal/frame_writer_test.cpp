#include "platform/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace qv {
namespace {

// A small terminal: plays the writer's bytes back onto a grid, so the tests
// see what a person would see, wrap-at-the-margin pitfalls included.
class ScreenModel {
 public:
  struct Cell {
    char32_t glyph = ' ';
    Style style;
  };

  void feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      auto b = static_cast<std::uint8_t>(bytes[i]);
      if (b == 0x1b) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences expected";
        std::size_t j = i + 2;
        std::string params;
        while (j < bytes.size() && static_cast<std::uint8_t>(bytes[j]) >= 0x20 && static_cast<std::uint8_t>(bytes[j]) <= 0x3F)
          params.push_back(bytes[j++]);
        ASSERT_LT(j, bytes.size());
        control(params, bytes[j]);
        i = j + 1;
        continue;
      }
      ASSERT_GE(b, 0x20) << "a control character reached the terminal";
      int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
      char32_t cp = more ? (b & (0x3F >> more)) : b;
      for (int k = 0; k < more; ++k) cp = (cp << 6) | (static_cast<std::uint8_t>(bytes[i + 1 + k]) & 0x3F);
      i += 1 + more;
      print(cp);
    }
  }

  const Cell& at(int row, int column) const { return cells_[row * screenColumns + column]; }
  bool cursorVisible() const { return cursorVisible_; }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  void print(char32_t cp) {
    if (pendingWrap_) {
      column_ = 0;
      ASSERT_LT(row_ + 1, screenRows) << "the screen would scroll";
      ++row_;
      pendingWrap_ = false;
    }
    last_ = cp;
    cells_[row_ * screenColumns + column_] = Cell{cp, style_};
    if (column_ == screenColumns - 1) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }

  static std::vector<int> numbers(const std::string& p) {
    std::vector<int> n;
    std::string cur;
    for (char c : p + ';') {
      if (c == ';') {
        n.push_back(cur.empty() ? -1 : std::stoi(cur));
        cur.clear();
      } else {
        cur.push_back(c);
      }
    }
    return n;
  }

  void control(const std::string& params, char final) {
    if (!params.empty() && params[0] == '?') {
      ASSERT_EQ(params, "?25");
      cursorVisible_ = final == 'h';
      return;
    }
    std::vector<int> n = numbers(params);
    auto arg = [&](std::size_t k, int fallback) { return k < n.size() && n[k] >= 0 ? n[k] : fallback; };
    switch (final) {
      case 'H':
        row_ = arg(0, 1) - 1;
        column_ = arg(1, 1) - 1;
        pendingWrap_ = false;
        break;
      case 'G':
        column_ = arg(0, 1) - 1;
        pendingWrap_ = false;
        break;
      case 'C':
        ASSERT_FALSE(pendingWrap_) << "a relative move from the margin";
        column_ = std::min(screenColumns - 1, column_ + arg(0, 1));
        break;
      case 'J':
        ASSERT_EQ(arg(0, 0), 2);
        for (Cell& c : cells_) c = Cell{' ', style_};
        break;
      case 'b':
        for (int k = 0; k < arg(0, 1); ++k) print(last_);
        break;
      case 'm':
        sgr(n);
        break;
      default:
        FAIL() << "unexpected control " << final;
    }
  }

  void sgr(const std::vector<int>& n) {
    for (std::size_t k = 0; k < n.size(); ++k) {
      int code = n[k] < 0 ? 0 : n[k];
      auto colour = [&](Colour& c) {
        if (n[k + 1] == 5) {
          c = Colour{Colour::Kind::indexed, static_cast<std::uint8_t>(n[k + 2])};
          k += 2;
        } else {
          c = Colour{Colour::Kind::rgb, 0, static_cast<std::uint8_t>(n[k + 2]), static_cast<std::uint8_t>(n[k + 3]),
                     static_cast<std::uint8_t>(n[k + 4])};
          k += 4;
        }
      };
      if (code == 0) style_ = Style{};
      else if (code == 1) style_.bold = true;
      else if (code == 4) style_.underline = true;
      else if (code == 5) style_.blink = true;
      else if (code == 7) style_.reverse = true;
      else if (code == 22) style_.bold = false;
      else if (code == 24) style_.underline = false;
      else if (code == 25) style_.blink = false;
      else if (code == 27) style_.reverse = false;
      else if (code >= 30 && code <= 37) style_.fg = Colour{Colour::Kind::ansi, static_cast<std::uint8_t>(code - 30)};
      else if (code >= 90 && code <= 97) style_.fg = Colour{Colour::Kind::ansi, static_cast<std::uint8_t>(code - 82)};
      else if (code >= 40 && code <= 47) style_.bg = Colour{Colour::Kind::ansi, static_cast<std::uint8_t>(code - 40)};
      else if (code >= 100 && code <= 107) style_.bg = Colour{Colour::Kind::ansi, static_cast<std::uint8_t>(code - 92)};
      else if (code == 39) style_.fg = Colour{};
      else if (code == 49) style_.bg = Colour{};
      else if (code == 38) colour(style_.fg);
      else if (code == 48) colour(style_.bg);
      else FAIL() << "unexpected SGR " << code;
    }
  }

  std::vector<Cell> cells_ = std::vector<Cell>(screenColumns * screenRows);
  Style style_;
  int row_ = 0, column_ = 0;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  char32_t last_ = ' ';
};

void put(Frame& f, int column, int row, std::uint8_t ch, std::uint8_t attr) {
  f[VideoMemory::offset(column, row)] = ch;
  f[VideoMemory::offset(column, row) + 1] = attr;
}

Frame filled(std::uint8_t ch, std::uint8_t attr) {
  Frame f;
  for (int i = 0; i < videoBytes; i += 2) {
    f[i] = ch;
    f[i + 1] = attr;
  }
  return f;
}

// What a person should see in each cell.
void expectShows(const ScreenModel& screen, const Frame& f, const ColourMap& map) {
  for (int r = 1; r <= screenRows; ++r)
    for (int c = 1; c <= screenColumns; ++c) {
      std::uint8_t ch = f[VideoMemory::offset(c, r)];
      Style style = map.style(f[VideoMemory::offset(c, r) + 1]);
      char32_t glyph = (style.hidden || ch == 0) ? U' ' : cp437ToUnicode(ch);
      style.hidden = false;
      const ScreenModel::Cell& cell = screen.at(r - 1, c - 1);
      ASSERT_EQ(cell.glyph, glyph) << "column " << c << " row " << r;
      ASSERT_TRUE(cell.style == style) << "column " << c << " row " << r;
    }
}

struct Fixture {
  TerminalControls controls;
  ColourMap map{TerminalColours{256, false}};
  FrameWriter writer{controls};
  ScreenModel screen;

  std::string write(const Frame& f, int cursorColumn = 0, int cursorRow = 0) {
    std::string out;
    writer.write(f, map.styles(), cursorColumn, cursorRow, out);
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
  expectShows(t.screen, f, t.map);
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
  expectShows(t.screen, f, t.map);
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
  t.writer.write(f, t.map.styles(), 0, 0, out);
  fresh.feed(out);
  expectShows(fresh, f, t.map);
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
        expectShows(t.screen, f, t.map);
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
}  // namespace qv
