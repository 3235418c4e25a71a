#include "platform/terminal/frame_writer.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

// An SGR sequence built in place: choosing the shorter of two costs no allocation.
class Sgr {
 public:
  void code(unsigned n) {
    if (size_ > 2) text_[size_++] = ';';
    char digits[10];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (count > 0) text_[size_++] = digits[--count];
  }
  bool empty() const { return size_ == 2; }
  // The whole sequence, its final byte included.
  std::size_t size() const { return size_ + 1; }
  void appendTo(std::string& out) const {
    out.append(text_, size_);
    out += 'm';
  }

 private:
  char text_[96] = {'\x1b', '['};
  std::size_t size_ = 2;
};

void colour(Sgr& sgr, const Colour& c, bool background) {
  switch (c.kind) {
    case Colour::Kind::terminalDefault: sgr.code(background ? 49 : 39); break;
    case Colour::Kind::ansi:
      sgr.code(static_cast<unsigned>((c.index < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + (c.index & 7)));
      break;
    case Colour::Kind::indexed:
      sgr.code(background ? 48 : 38);
      sgr.code(5);
      sgr.code(c.index);
      break;
    case Colour::Kind::rgb:
      sgr.code(background ? 48 : 38);
      sgr.code(2);
      sgr.code(c.r);
      sgr.code(c.g);
      sgr.code(c.b);
      break;
  }
}

// Everything `to` has, after a reset ("\x1b[0;...m"; "\x1b[m" when nothing).
void fromReset(Sgr& sgr, const Style& to) {
  const bool plain = !to.bold && !to.underline && !to.blink && !to.reverse &&
                     to.fg.kind == Colour::Kind::terminalDefault && to.bg.kind == Colour::Kind::terminalDefault;
  if (plain) return;
  sgr.code(0);
  if (to.bold) sgr.code(1);
  if (to.underline) sgr.code(4);
  if (to.blink) sgr.code(5);
  if (to.reverse) sgr.code(7);
  if (to.fg.kind != Colour::Kind::terminalDefault) colour(sgr, to.fg, false);
  if (to.bg.kind != Colour::Kind::terminalDefault) colour(sgr, to.bg, true);
}

void appendSgrChange(std::string& out, const Style* from, const Style& to) {
  Sgr reset;
  fromReset(reset, to);
  if (from == nullptr) {
    reset.appendTo(out);
    return;
  }
  if (*from == to) return;
  Sgr change;
  if (from->bold && !to.bold) change.code(22);
  if (from->underline && !to.underline) change.code(24);
  if (from->blink && !to.blink) change.code(25);
  if (from->reverse && !to.reverse) change.code(27);
  if (!from->bold && to.bold) change.code(1);
  if (!from->underline && to.underline) change.code(4);
  if (!from->blink && to.blink) change.code(5);
  if (!from->reverse && to.reverse) change.code(7);
  if (!(from->fg == to.fg)) colour(change, to.fg, false);
  if (!(from->bg == to.bg)) colour(change, to.bg, true);
  (change.size() < reset.size() ? change : reset).appendTo(out);
}

// More looks than this (a palette changed many times over) start the list
// anew; it keeps the table of where they are at most half full.
constexpr std::size_t lookLimit = 512;

std::size_t hashOf(const Colour& c) {
  return (static_cast<std::size_t>(c.kind) << 24 | c.index) * 0x9E3779B1u ^ (c.r << 16 | c.g << 8 | c.b);
}

std::size_t hashOf(const Style& s) {
  const std::size_t flags = (s.bold ? 1u : 0u) | (s.underline ? 2u : 0u) | (s.blink ? 4u : 0u) | (s.reverse ? 8u : 0u) |
                            (s.hidden ? 16u : 0u);
  std::size_t h = hashOf(s.fg);
  h = (h ^ (h >> 15)) * 0x85EBCA6Bu + hashOf(s.bg);
  h = (h ^ (h >> 13)) * 0xC2B2AE35u + flags;
  return h ^ (h >> 16);
}

}  // namespace

std::string sgrChange(const Style* from, const Style& to) {
  std::string out;
  appendSgrChange(out, from, to);
  return out;
}

FrameWriter::FrameWriter(const TerminalControls& controls, GlyphSet glyphs)
    : controls_(controls), glyphs_(std::move(glyphs)) {
  looks_.reserve(256);
  lookOf(Style{});
}

std::uint16_t FrameWriter::lookOf(const Style& style) {
  std::size_t slot = hashOf(style) % lookSlots_.size();
  for (; lookSlots_[slot] != 0; slot = (slot + 1) % lookSlots_.size()) {
    if (looks_[lookSlots_[slot] - 1u] == style) return static_cast<std::uint16_t>(lookSlots_[slot] - 1u);
  }
  looks_.push_back(style);
  lookSlots_[slot] = static_cast<std::uint16_t>(looks_.size());
  return static_cast<std::uint16_t>(looks_.size() - 1);
}

void FrameWriter::learnStyles(const std::array<Style, 256>& styles) {
  if (looks_.size() + styles.size() > lookLimit) {
    // The cells shown keep their looks only while the list does.
    looks_.clear();
    lookSlots_.fill(0);
    lookOf(Style{});
    known_ = false;
  }
  for (std::size_t a = 0; a < styles.size(); ++a) {
    // Neighbouring attributes often look alike (monochrome, hidden ones).
    attributeLook_[a] = a > 0 && styles[a] == styles[a - 1] ? attributeLook_[a - 1] : lookOf(styles[a]);
    attributeHidden_[a] = styles[a].hidden;
  }
  lastStyles_ = styles;
}

void FrameWriter::moveTo(int row, int column, bool printing, std::string& out) {
  if (wrapPending_) {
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
  if (!wrapPending_ && row == row_ && column_ >= 0) {
    std::string hpa = controls_.toColumn(column);
    if (!hpa.empty() && hpa.size() < best.size()) best = std::move(hpa);
    if (column > column_) {
      std::string cuf = controls_.right(column - column_);
      if (!cuf.empty() && cuf.size() < best.size()) best = std::move(cuf);
      // Sending the cells in between again can be cheaper than any move.
      if (styleKnown_ && lineDrawingKnown_ && column - column_ <= 8) {
        std::size_t size = 0;
        bool same = true;
        for (int c = column_; c < column && same; ++c) {
          const Shown& cell = shown_[row * screenColumns + c];
          const Glyph& glyph = glyphs_[cell.glyph];
          same = cell.look == style_ && glyph.lineDrawing == lineDrawing_;
          size += glyph.bytes.size();
        }
        if (same && size < best.size()) {
          for (int c = column_; c < column; ++c) out += glyphs_[shown_[row * screenColumns + c].glyph].bytes;
          best.clear();
        }
      }
    }
  }
  out += best;
  row_ = row;
  column_ = column;
  wrapPending_ = false;
}

void FrameWriter::setStyle(std::uint16_t look, std::string& out) {
  if (styleKnown_ && look == style_) return;
  appendSgrChange(out, styleKnown_ ? &looks_[style_] : nullptr, looks_[look]);
  style_ = look;
  styleKnown_ = true;
}

void FrameWriter::setLineDrawing(bool on, std::string& out) {
  if (lineDrawingKnown_ && on == lineDrawing_) return;
  out += on ? controls_.enterLineDrawing() : controls_.exitLineDrawing();
  lineDrawing_ = on;
  lineDrawingKnown_ = true;
}

int FrameWriter::emitRun(const Shown& cell, int row, int column, int count, bool toEnd, std::string& out) {
  const Glyph& glyph = glyphs_[cell.glyph];
  const Style& look = looks_[cell.look];
  // The bottom right corner would scroll a terminal that wraps at once.
  const bool corner = row == terminalRows_ - 1 && column + count == terminalColumns_;
  // On a wider terminal an erase to the end of the line would reach past the frame.
  toEnd = toEnd && terminalColumns_ == screenColumns;
  const int printable = corner && controls_.scrollsAtLastCell() ? count - 1 : count;
  const std::size_t written = glyph.bytes.size() * static_cast<std::size_t>(std::max(printable, 0));

  // Blanks can be erased instead, where erasing gives them this look.
  // (No erase is shorter than three blanks.)
  const bool erasable = count > 3 && cell.glyph == ' ' && !look.reverse && !look.underline &&
                        (controls_.erasesInBackground() || look.bg.kind == Colour::Kind::terminalDefault);
  if (erasable) {
    std::string el = toEnd ? controls_.eraseToEndOfLine() : std::string();
    std::string ech = controls_.eraseCharacters(count);
    // After an erase the cursor has not moved; getting past the cells costs a move.
    std::string past = controls_.right(count);
    if (past.empty() || column + count >= screenColumns)
      past = controls_.moveTo(row, std::min(column + count, screenColumns - 1));
    const std::size_t echCost = ech.size() + past.size();
    const std::string* erase = nullptr;
    if (!el.empty() && (el.size() <= echCost || ech.empty()))
      erase = &el;
    else if (!ech.empty())
      erase = &ech;
    const bool eraseToEnd = erase == &el;
    const std::size_t cost = eraseToEnd ? el.size() : echCost;
    if (erase != nullptr && !(printable == count && cost >= written)) {
      moveTo(row, column, false, out);
      setStyle(cell.look, out);
      out += *erase;
      return eraseToEnd ? screenColumns - column : count;
    }
  }
  if (printable <= 0) return count;
  moveTo(row, column, true, out);
  setStyle(cell.look, out);
  setLineDrawing(glyph.lineDrawing, out);
  if (glyph.bytes.size() == 1) {
    out.append(static_cast<std::size_t>(printable), glyph.bytes[0]);
  } else {
    for (int i = 0; i < printable; ++i) out += glyph.bytes;
  }
  column_ = column + printable;
  if (column_ >= terminalColumns_) {
    // After the last column the cursor waits to wrap, or has wrapped already.
    wrapPending_ = controls_.wrapsAfterLastColumn();
    column_ = -1;
    if (!wrapPending_) row_ = -1;
  }
  return count;
}

void FrameWriter::write(const Frame& next, const std::array<Style, 256>& styles, int cursorColumn, int cursorRow,
                        bool cursorShown, std::string& out) {
  bool sameAsLast = known_ && styles == lastStyles_;
  if (!sameAsLast) learnStyles(styles);
  if (!known_) {
    // After a clear every cell shows a blank in the terminal's default colours.
    out += "\x1b[m";
    out += controls_.clearScreen();
    style_ = 0;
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
    if (sameAsLast && std::memcmp(line, lastFrame_.data() + row * rowBytes, rowBytes) == 0) continue;
    Shown* shownLine = shown_.data() + row * screenColumns;
    Shown wanted[screenColumns];
    for (int column = 0; column < screenColumns; ++column) {
      const std::uint8_t ch = line[column * 2];
      const std::uint8_t attribute = line[column * 2 + 1];
      wanted[column].look = attributeLook_[attribute];
      wanted[column].glyph = (attributeHidden_[attribute] || ch == 0) ? ' ' : ch;
    }
    int column = 0;
    while (column < screenColumns) {
      const Shown cell = wanted[column];
      if (cell == shownLine[column]) {
        ++column;
        continue;
      }
      // A run of equal cells goes out together; it ends at the last cell of
      // the stretch that actually changed.
      int last = column;
      int k = column + 1;
      for (; k < screenColumns && wanted[k] == cell; ++k) {
        if (!(wanted[k] == shownLine[k])) last = k;
      }
      const int covered = emitRun(cell, row, column, last - column + 1, k == screenColumns, out);
      std::fill(shownLine + column, shownLine + column + covered, cell);
      column += covered;
    }
  }
  setLineDrawing(false, out);
  lastFrame_ = next;
  const bool visible =
      cursorShown && cursorColumn >= 1 && cursorColumn <= screenColumns && cursorRow >= 1 && cursorRow <= screenRows;
  if (visible) {
    moveTo(cursorRow - 1, cursorColumn - 1, false, out);
    if (!cursorKnown_ || !cursorVisible_) out += controls_.showCursor();
  } else if (!cursorKnown_ || cursorVisible_) {
    out += controls_.hideCursor();
  }
  cursorVisible_ = visible;
  cursorKnown_ = true;
}

}  // namespace qv
