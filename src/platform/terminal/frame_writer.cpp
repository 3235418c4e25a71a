/*
 * Turns the difference between the last frame and the next into terminal bytes, picking the
 * shorter of several ways to get the same look. write gathers equal cells of a row into runs and
 * hands each to emitRun, which prints or erases it after moveTo and setStyle have brought the
 * terminal to the right state. They share a model of the terminal: cursor position, style,
 * character set and the cells in shown_. Whatever is sent must be entered in that model, or later
 * output lands wrongly. While known_ is false, write starts from a cleared screen.
 */
#include "platform/terminal/frame_writer.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

void appendColour(std::string& codes, const Colour& c, bool background) {
  if (!codes.empty()) codes += ';';
  switch (c.kind) {
    case Colour::Kind::terminalDefault:
      codes += background ? "49" : "39";
      break;
    case Colour::Kind::ansi:
      // ANSI 0 to 7 are 30 to 37 and 8 to 15 are 90 to 97, with 10 more for a background: index 11
      // gives 93 or 103.
      codes += std::to_string((c.index < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + (c.index & 7));
      break;
    case Colour::Kind::indexed:
      codes += (background ? "48;5;" : "38;5;") + std::to_string(c.index);
      break;
    case Colour::Kind::rgb:
      codes += (background ? "48;2;" : "38;2;") + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b);
      break;
  }
}

void appendCode(std::string& codes, const char* code) {
  if (!codes.empty()) codes += ';';
  codes += code;
}

// Default colours need no code after the 0. The hidden flag gets none either, since write puts a
// blank in place of hidden text.
std::string fromReset(const Style& to) {
  std::string codes;
  if (to.bold) appendCode(codes, "1");
  if (to.underline) appendCode(codes, "4");
  if (to.blink) appendCode(codes, "5");
  if (to.reverse) appendCode(codes, "7");
  if (to.fg.kind != Colour::Kind::terminalDefault) appendColour(codes, to.fg, false);
  if (to.bg.kind != Colour::Kind::terminalDefault) appendColour(codes, to.bg, true);
  return codes.empty() ? "\x1b[m" : "\x1b[0;" + codes + "m";
}

bool blankGlyph(std::uint8_t glyph) { return glyph == ' '; }

}  // namespace

std::string sgrChange(const Style* from, const Style& to) {
  std::string reset = fromReset(to);
  // With the present style unknown, only a sequence that begins with a reset is sure to give the
  // right look.
  if (!from) return reset;
  if (*from == to) return {};
  std::string codes;
  if (from->bold && !to.bold) appendCode(codes, "22");
  if (from->underline && !to.underline) appendCode(codes, "24");
  if (from->blink && !to.blink) appendCode(codes, "25");
  if (from->reverse && !to.reverse) appendCode(codes, "27");
  if (!from->bold && to.bold) appendCode(codes, "1");
  if (!from->underline && to.underline) appendCode(codes, "4");
  if (!from->blink && to.blink) appendCode(codes, "5");
  if (!from->reverse && to.reverse) appendCode(codes, "7");
  if (!(from->fg == to.fg)) appendColour(codes, to.fg, false);
  if (!(from->bg == to.bg)) appendColour(codes, to.bg, true);
  std::string change = "\x1b[" + codes + "m";
  // From bold with foreground 3 to the plain style, the change "\e[22;39m" takes 8 bytes and the
  // reset "\e[m" 3, so the reset goes out.
  return change.size() < reset.size() ? change : reset;
}

void FrameWriter::moveTo(int row, int column, bool printing, std::string& out) {
  if (wrapPending_) {
    // The next printed character wraps to this very cell by itself, so no move is needed. An erase
    // would not set off the wrap, hence the `printing` condition.
    if (printing && row == row_ + 1 && column == 0) {
      row_ = row;
      column_ = 0;
      wrapPending_ = false;
      return;
    }
  } else if (row == row_ && column == column_) {
    return;
  }
  std::string best = controls_.moveTo(row, column);
  // The shorter moves start from the present column, so they are tried only when it is known and
  // no wrap is pending.
  if (!wrapPending_ && row == row_ && column_ >= 0) {
    std::string hpa = controls_.toColumn(column);
    if (!hpa.empty() && hpa.size() < best.size()) best = hpa;
    if (column > column_) {
      std::string cuf = controls_.right(column - column_);
      if (!cuf.empty() && cuf.size() < best.size()) best = cuf;
      // Sending the cells in between again can be cheaper than any move.
      if (styleKnown_ && lineDrawingKnown_ && column - column_ <= 8) {
        std::string again;
        bool same = true;
        for (int c = column_; c < column && same; ++c) {
          const Shown& cell = shown_[row * screenColumns + c];
          const Glyph& glyph = glyphs_[cell.glyph];
          // Reprinting leaves the screen unchanged only if each cell passed over already has the
          // style and character set now in force; one that differs ends the attempt.
          same = cell.style == style_ && glyph.lineDrawing == lineDrawing_;
          again += glyph.bytes;
        }
        if (same && again.size() < best.size()) best = again;
      }
    }
  }
  out += best;
  row_ = row;
  column_ = column;
  wrapPending_ = false;
}

void FrameWriter::setStyle(const Style& style, std::string& out) {
  out += sgrChange(styleKnown_ ? &style_ : nullptr, style);
  style_ = style;
  styleKnown_ = true;
}

void FrameWriter::setLineDrawing(bool on, std::string& out) {
  if (lineDrawingKnown_ && on == lineDrawing_) return;
  out += on ? controls_.enterLineDrawing() : controls_.exitLineDrawing();
  lineDrawing_ = on;
  lineDrawingKnown_ = true;
}

// Returns how many cells are now dealt with, which is more than `count` after an erase to the end
// of the line. The caller must pass `toEnd` only when every cell from `column` to the end of the
// row should look like `cell`.
int FrameWriter::emitRun(const Shown& cell, int row, int column, int count, bool toEnd, std::string& out) {
  const Glyph& glyph = glyphs_[cell.glyph];
  // The bottom right corner would scroll a terminal that wraps at once.
  const bool corner = row == terminalRows_ - 1 && column + count == terminalColumns_;
  // On a wider terminal an erase to the end of the line would reach past the frame.
  toEnd = toEnd && terminalColumns_ == screenColumns;
  int printable = corner && controls_.scrollsAtLastCell() ? count - 1 : count;

  // Blanks can be erased instead, where erasing gives them this look.
  // (No erase is shorter than three blanks.)
  const bool erasable = count > 3 && blankGlyph(cell.glyph) && !cell.style.reverse && !cell.style.underline &&
                        (controls_.erasesInBackground() || cell.style.bg.kind == Colour::Kind::terminalDefault);
  std::string written;
  if (printable > 0) {
    if (printable > 3 && glyph.repeatable()) written = controls_.repeat(glyph.bytes[0], printable);
    // The repeat string is kept only when it is shorter than the plain bytes.
    if (written.empty() || written.size() >= glyph.bytes.size() * static_cast<std::size_t>(printable)) {
      written.clear();
      written.reserve(glyph.bytes.size() * static_cast<std::size_t>(printable));
      for (int i = 0; i < printable; ++i) written += glyph.bytes;
    }
  }
  std::string erase;
  bool eraseToEnd = false;
  if (erasable) {
    std::string el = toEnd ? controls_.eraseToEndOfLine() : std::string();
    std::string ech = controls_.eraseCharacters(count);
    // After an erase the cursor has not moved; getting past the cells costs a move.
    std::string past = controls_.right(count);
    // At the right edge the way past is priced as a move to the last column, since there is no
    // cell beyond it in the frame.
    if (past.empty() || column + count >= screenColumns) past = controls_.moveTo(row, std::min(column + count, screenColumns - 1));
    std::size_t echCost = ech.size() + past.size();
    // Erasing to the end bears no cost for moving on, because nothing is left to draw in the row;
    // on equal cost it wins.
    if (!el.empty() && (el.size() <= echCost || ech.empty())) {
      erase = el;
      eraseToEnd = true;
    } else if (!ech.empty()) {
      erase = ech;
    }
    std::size_t cost = eraseToEnd ? erase.size() : echCost;
    // When the corner cell cannot be printed, an erase is taken at any cost, because it covers
    // that cell without scrolling.
    if (erase.empty() || (printable == count && cost >= written.size())) erase.clear();
  }

  if (!erase.empty()) {
    moveTo(row, column, false, out);
    // The style must be set before the erase, as a terminal that erases in the background colour
    // uses the one in force.
    setStyle(cell.style, out);
    out += erase;
    return eraseToEnd ? screenColumns - column : count;
  }
  if (printable == 0) return count;
  moveTo(row, column, true, out);
  setStyle(cell.style, out);
  setLineDrawing(glyph.lineDrawing, out);
  out += written;
  column_ = column + printable;
  if (column_ >= terminalColumns_) {
    // After the last column the cursor waits to wrap, or has wrapped already.
    wrapPending_ = controls_.wrapsAfterLastColumn();
    // The column is unknown now. With a wrap pending row_ is kept, so that moveTo can recognise
    // the start of the next row; otherwise the row is unknown too.
    column_ = -1;
    if (!wrapPending_) row_ = -1;
  }
  return count;
}

void FrameWriter::write(const Frame& next, const std::array<Style, 256>& styles, int cursorColumn, int cursorRow,
                        bool cursorShown, std::string& out) {
  bool sameAsLast = known_ && styles == lastStyles_;
  if (!known_) {
    // After a clear every cell shows a blank in the terminal's default colours.
    out += "\x1b[m";
    // The reset has to come first, or the clear could fill the screen with a leftover background
    // colour.
    out += controls_.clearScreen();
    style_ = Style{};
    styleKnown_ = true;
    row_ = 0;
    column_ = 0;
    wrapPending_ = false;
    // Another program may have left the line-drawing set on; a set that never uses it never switches.
    lineDrawing_ = false;
    lineDrawingKnown_ = !glyphs_.usesLineDrawing();
    shown_.fill(Shown{});
    known_ = true;
    sameAsLast = false;
  }
  constexpr std::size_t rowBytes = screenColumns * 2;
  for (int row = 0; row < screenRows; ++row) {
    const std::uint8_t* line = next.data() + row * rowBytes;
    // Equal bytes mean an equal look only while the styles are the same. After a palette change
    // every row is compared cell by cell, and still only cells that look different are sent.
    if (sameAsLast && std::memcmp(line, lastFrame_.data() + row * rowBytes, rowBytes) == 0) continue;
    Shown* shownLine = shown_.data() + row * screenColumns;
    auto wanted = [&](int column) {
      Shown cell;
      cell.style = styles[line[column * 2 + 1]];
      std::uint8_t ch = line[column * 2];
      cell.glyph = (cell.style.hidden || ch == 0) ? ' ' : ch;
      return cell;
    };
    int column = 0;
    while (column < screenColumns) {
      Shown cell = wanted(column);
      if (cell == shownLine[column]) {
        ++column;
        continue;
      }
      // A run of equal cells goes out together; it ends at the last cell of
      // the stretch that actually changed.
      int last = column;
      // If BBBBB is wanted where ABABB is shown, `last` ends at the third cell: three cells go
      // out, including the matching one between, and the final two are left alone.
      int k = column + 1;
      for (; k < screenColumns; ++k) {
        Shown other = wanted(k);
        if (!(other == cell)) break;
        if (!(other == shownLine[k])) last = k;
      }
      int covered = emitRun(cell, row, column, last - column + 1, k == screenColumns, out);
      // All covered cells are recorded, also those an erase reached beyond `last`; they were
      // wanted to look like this one.
      for (int c = column; c < column + covered; ++c) shownLine[c] = cell;
      column += covered;
    }
  }
  // Leaves the normal character set on between frames, so that text from elsewhere does not come
  // out as line drawing.
  setLineDrawing(false, out);
  lastFrame_ = next;
  if (!sameAsLast) lastStyles_ = styles;
  // The cursor position is 1-based, and one outside the frame hides the cursor.
  bool visible = cursorShown && cursorColumn >= 1 && cursorColumn <= screenColumns && cursorRow >= 1 &&
                 cursorRow <= screenRows;
  if (visible) {
    // Moving before showing keeps a hidden cursor from appearing briefly where the drawing ended.
    moveTo(cursorRow - 1, cursorColumn - 1, false, out);
    if (!cursorKnown_ || !cursorVisible_) out += controls_.showCursor();
  } else if (!cursorKnown_ || cursorVisible_) {
    out += controls_.hideCursor();
  }
  cursorVisible_ = visible;
  cursorKnown_ = true;
}

}  // namespace qv
