/*
 * Interprets the text and escape sequences a writer sends and keeps a grid of glyphs with their
 * styles, which expectShows compares cell by cell with a frame put through a colour map and glyph
 * set. feed splits the bytes into controls, charset shifts and characters; print and control then
 * change the cells, the cursor and the current style. That state lasts from one feed to the next,
 * so successive updates can be fed in turn. A final byte or SGR code without a case fails the
 * test.
 */
#pragma once
// A small terminal for tests: plays a writer's bytes back onto a grid, so the
// tests see what a person would see, the margin's pitfalls included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/frame_writer.h"

namespace qv::testing {

// The VT100 line-drawing set: what its letters show.
inline char32_t lineDrawingGlyph(char c) {
  switch (c) {
    case 'j': return U'┘';
    case 'k': return U'┐';
    case 'l': return U'┌';
    case 'm': return U'└';
    case 'n': return U'┼';
    case 'q': return U'─';
    case 't': return U'├';
    case 'u': return U'┤';
    case 'v': return U'┴';
    case 'w': return U'┬';
    case 'x': return U'│';
    case 'a': return U'▒';
    case '`': return U'◆';
    case '~': return U'·';
    case 'f': return U'°';
    case 'g': return U'±';
    case 'y': return U'≤';
    case 'z': return U'≥';
    case '{': return U'π';
    case '}': return U'£';
    case '+': return U'→';
    case ',': return U'←';
    case '-': return U'↑';
    case '.': return U'↓';
    case '0': return U'█';
    // A letter without a case comes back as itself, so a wrong one shows up as plain text in a
    // comparison. The inner cast keeps bytes from 0x80 on from becoming huge values where char is
    // signed.
    default: return static_cast<char32_t>(static_cast<unsigned char>(c));
  }
}

// Cells lie row by row and count from zero, whereas the controls and VideoMemory::offset count
// from one. The cursor is row_, column_ and pendingWrap_ together: with the flag set, column_
// still names the last column although the next character belongs on the next row.
class ScreenModel {
 public:
  struct Cell {
    char32_t glyph = ' ';
    Style style;
  };
  // `delayedWrap`: the cursor waits at the last column (xenl); otherwise it
  // moves on at once. `backgroundErase`: erased cells take the current background (bce).
  // A terminal may be larger than the system's screen.
  explicit ScreenModel(bool delayedWrap = true, bool backgroundErase = true, int width = screenColumns,
                       int height = screenRows)
      : delayedWrap_(delayedWrap), backgroundErase_(backgroundErase), columns_(width), rows_(height) {}

  // A sequence has to be whole within one call, since no part of it is carried over to the next.
  // The return type is void because the ASSERT macros leave the function with a bare return.
  void feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      auto b = static_cast<std::uint8_t>(bytes[i]);
      if (b == 0x1b) {
        ASSERT_LT(i + 1, bytes.size());
        // These choose the charset of G0 and G1: a final 0 means line drawing, any other byte,
        // such as B, plain text.
        if (bytes[i + 1] == '(' || bytes[i + 1] == ')') {
          ASSERT_LT(i + 2, bytes.size());
          (bytes[i + 1] == '(' ? g0Drawing_ : g1Drawing_) = bytes[i + 2] == '0';
          i += 3;
          continue;
        }
        ASSERT_EQ(bytes[i + 1], '[') << "unexpected escape";
        // The first byte outside 0x20 to 0x3F is taken as the final one: ESC [ 5;10H gives params
        // "5;10" and the final byte H.
        std::size_t j = i + 2;
        std::string params;
        while (j < bytes.size() && static_cast<std::uint8_t>(bytes[j]) >= 0x20 &&
               static_cast<std::uint8_t>(bytes[j]) <= 0x3F)
          params.push_back(bytes[j++]);
        ASSERT_LT(j, bytes.size());
        control(params, bytes[j]);
        i = j + 1;
        continue;
      }
      if (b == 0x0e || b == 0x0f) {
        // Shift out, 0x0E, selects G1; shift in, 0x0F, goes back to G0.
        shifted_ = b == 0x0e;
        ++i;
        continue;
      }
      ASSERT_GE(b, 0x20) << "a control character reached the terminal";
      // The lead byte tells how many continuation bytes follow, and 0x3F >> more keeps its
      // payload. For E2 95 90 more is 2, the mask 0x0F leaves 2, and two steps of six bits give
      // 0x2550.
      int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
      char32_t cp = more ? (b & (0x3F >> more)) : b;
      for (int k = 0; k < more; ++k) cp = (cp << 6) | (static_cast<std::uint8_t>(bytes[i + 1 + k]) & 0x3F);
      i += 1 + more;
      // The charset applies to single bytes alone; a multi-byte character stays itself even while
      // line drawing is on.
      if (more == 0 && (shifted_ ? g1Drawing_ : g0Drawing_)) cp = lineDrawingGlyph(static_cast<char>(b));
      print(cp);
    }
  }

  // Row and column count from zero, and the caller keeps both inside the grid.
  const Cell& at(int row, int column) const { return cells_[row * columns_ + column]; }
  bool cursorVisible() const { return cursorVisible_; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool lineDrawingOn() const { return shifted_ ? g1Drawing_ : g0Drawing_; }

 private:
  void print(char32_t cp) {
    // The wrap put off by the previous character happens now. A last row filled to its end is
    // therefore fine, and one character more fails the test.
    if (pendingWrap_) {
      column_ = 0;
      ASSERT_LT(row_ + 1, rows_) << "the screen would scroll";
      ++row_;
      pendingWrap_ = false;
    }
    last_ = cp;
    cells_[row_ * columns_ + column_] = Cell{cp, style_};
    if (column_ < columns_ - 1) {
      ++column_;
    } else if (delayedWrap_) {
      pendingWrap_ = true;
    } else {
      // Here the cursor moves on at once, so a character in the bottom right cell would scroll the
      // screen. A writer has to leave that cell out, which cornerMayLag in expectShows allows for.
      ASSERT_LT(row_ + 1, rows_) << "the screen scrolled";
      column_ = 0;
      ++row_;
    }
  }

  Cell erased() const {
    Cell c;
    // Only the background can survive an erase; the current foreground, bold, underline and
    // reverse do not reach the cell.
    if (backgroundErase_) c.style.bg = style_.bg;
    return c;
  }

  static std::vector<int> numbers(const std::string& p) {
    std::vector<int> n;
    std::string cur;
    // The added ';' closes the last field. An empty field becomes -1, so that arg can tell it from
    // a 0: "5;;7" gives 5, -1, 7, and "" gives a single -1.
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
      if (params == "?25") cursorVisible_ = final == 'h';
      // Otherwise the cursor's blink or shape, as cnorm and civis of some terminals set them.
      ASSERT_TRUE(params == "?25" || params == "?12" || final == 'c') << params << final;
      return;
    }
    if (params == "34" && (final == 'h' || final == 'l')) return;  // screen's cursor visibility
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
        // H and G are absolute and clear a pending wrap; one of them must come before C, K or X
        // once the last column has been written, since terminals differ in what those do there.
        ASSERT_FALSE(pendingWrap_) << "a relative move from the margin";
        column_ = std::min(columns_ - 1, column_ + arg(0, 1));
        break;
      case 'J':
        // All of it, or from the cursor on, which after a home is all of it too.
        ASSERT_TRUE(arg(0, 0) == 2 || (arg(0, 0) == 0 && row_ == 0 && column_ == 0));
        // The cursor stays where it is, so a writer that wants to start at the top has to home it
        // as well.
        for (Cell& c : cells_) c = erased();
        break;
      case 'K':
        ASSERT_FALSE(pendingWrap_) << "an erase from the margin";
        for (int c = column_; c < columns_; ++c) cells_[row_ * columns_ + c] = erased();
        break;
      case 'X':
        ASSERT_FALSE(pendingWrap_) << "an erase from the margin";
        // The count is cut at the edge: from column 78 of 80 with a count of 5, cells 78 and 79
        // are erased. The cursor does not move.
        for (int c = column_; c < std::min(columns_, column_ + arg(0, 1)); ++c) cells_[row_ * columns_ + c] = erased();
        break;
      case 'b':
        // Repeats go through print, so they wrap like other characters and take the style in force
        // now. last_ holds the glyph after the charset was applied, not the raw byte.
        for (int k = 0; k < arg(0, 1); ++k) print(last_);
        break;
      case 'm': sgr(n); break;
      default: FAIL() << "unexpected control " << final;
    }
  }

  void sgr(const std::vector<int>& n) {
    for (std::size_t k = 0; k < n.size(); ++k) {
      // A parameter left out counts as 0, so a bare ESC [ m resets the style.
      int code = n[k] < 0 ? 0 : n[k];
      // Reads the operands after 38 or 48, which must all be present, and moves k to the last of
      // them; the loop's ++k then reaches the next code. With 38;5;196;1, k goes from 0 to 2 and
      // then to 3, where the 1 sets bold.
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
      // The bright ranges become colours 8 to 15: 93 - 82 and 103 - 92 are both 11.
      if (code == 0)
        style_ = Style{};
      else if (code == 1)
        style_.bold = true;
      else if (code == 4)
        style_.underline = true;
      else if (code == 5)
        style_.blink = true;
      else if (code == 7)
        style_.reverse = true;
      else if (code == 22)
        style_.bold = false;
      else if (code == 24)
        style_.underline = false;
      else if (code == 25)
        style_.blink = false;
      else if (code == 27)
        style_.reverse = false;
      else if (code >= 30 && code <= 37)
        style_.fg = Colour{Colour::Kind::ansi, static_cast<std::uint8_t>(code - 30)};
      else if (code >= 90 && code <= 97)
        style_.fg = Colour{Colour::Kind::ansi, static_cast<std::uint8_t>(code - 82)};
      else if (code >= 40 && code <= 47)
        style_.bg = Colour{Colour::Kind::ansi, static_cast<std::uint8_t>(code - 40)};
      else if (code >= 100 && code <= 107)
        style_.bg = Colour{Colour::Kind::ansi, static_cast<std::uint8_t>(code - 92)};
      else if (code == 39)
        style_.fg = Colour{};
      else if (code == 49)
        style_.bg = Colour{};
      else if (code == 38)
        colour(style_.fg);
      else if (code == 48)
        colour(style_.bg);
      else
        FAIL() << "unexpected SGR " << code;
    }
  }

  bool delayedWrap_, backgroundErase_;
  // These must be declared before cells_, whose initializer multiplies them, because members are
  // initialized in the order of their declaration.
  int columns_, rows_;
  std::vector<Cell> cells_ = std::vector<Cell>(static_cast<std::size_t>(columns_ * rows_));
  Style style_;
  int row_ = 0, column_ = 0;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  bool g0Drawing_ = false, g1Drawing_ = true;  // G1 as enacs leaves it
  bool shifted_ = false;
  char32_t last_ = ' ';
};

// What a cell of the frame should look like with these glyphs.
inline char32_t expectedGlyph(const GlyphSet& glyphs, std::uint8_t code) {
  // Decodes as feed does, so that the same bytes give the same code point on both sides of a
  // comparison. The glyph must have at least one byte.
  const Glyph& g = glyphs[code];
  if (g.lineDrawing) return lineDrawingGlyph(g.bytes[0]);
  auto b = static_cast<std::uint8_t>(g.bytes[0]);
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t cp = more ? (b & (0x3F >> more)) : b;
  for (int k = 0; k < more; ++k) cp = (cp << 6) | (static_cast<std::uint8_t>(g.bytes[1 + k]) & 0x3F);
  return cp;
}

// Every cell as a person sees it: a blank only by its background, unless
// reverse or underline make more of it visible.
inline void expectShows(const ScreenModel& screen, const Frame& f, const ColourMap& map, const GlyphSet& glyphs,
                        bool cornerMayLag = false) {
  for (int r = 1; r <= screenRows; ++r)
    for (int c = 1; c <= screenColumns; ++c) {
      if (cornerMayLag && r == screenRows && c == screenColumns) continue;
      std::uint8_t ch = f[VideoMemory::offset(c, r)];
      Style style = map.style(f[VideoMemory::offset(c, r) + 1]);
      // Hidden text and code 0 are expected as a space. The hidden flag is then cleared, because
      // sgr has no code that sets it and the styles could not match otherwise.
      char32_t glyph = (style.hidden || ch == 0) ? U' ' : expectedGlyph(glyphs, ch);
      style.hidden = false;
      const ScreenModel::Cell& cell = screen.at(r - 1, c - 1);
      ASSERT_EQ(cell.glyph, glyph) << "column " << c << " row " << r;
      // The cell on the screen is asked too: a stray underline under a space makes it visible, so
      // the whole style is compared and the test fails. On a true blank, foreground and bold may
      // differ.
      const bool blank =
          glyph == U' ' && !style.reverse && !style.underline && !cell.style.reverse && !cell.style.underline;
      if (blank) {
        ASSERT_TRUE(cell.style.bg == style.bg) << "column " << c << " row " << r;
      } else {
        ASSERT_TRUE(cell.style == style) << "column " << c << " row " << r;
      }
    }
}

inline void put(Frame& f, int column, int row, std::uint8_t ch, std::uint8_t attr) {
  f[VideoMemory::offset(column, row)] = ch;
  f[VideoMemory::offset(column, row) + 1] = attr;
}

inline Frame filled(std::uint8_t ch, std::uint8_t attr) {
  Frame f;
  for (int i = 0; i < videoBytes; i += 2) {
    f[i] = ch;
    f[i + 1] = attr;
  }
  return f;
}

}  // namespace qv::testing
