#include "platform/terminal/frame_writer.h"

#include <cstring>

#include "platform/cp437.h"

namespace qv {

namespace {

std::string csi(int n, char final) { return "\x1b[" + std::to_string(n) + final; }

void appendColour(std::string& codes, const Colour& c, bool background) {
  if (!codes.empty()) codes += ';';
  switch (c.kind) {
    case Colour::Kind::terminalDefault:
      codes += background ? "49" : "39";
      break;
    case Colour::Kind::ansi:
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

std::string glyphBytes(std::uint8_t code) {
  std::string out;
  appendUtf8(out, cp437ToUnicode(code));
  return out;
}

// The glyph table once, as UTF-8.
const std::array<std::string, 256>& glyphTable() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int i = 0; i < 256; ++i) t[i] = glyphBytes(static_cast<std::uint8_t>(i));
    return t;
  }();
  return table;
}

}  // namespace

std::string TerminalControls::moveTo(int row, int column) const {
  if (row == 0 && column == 0) return "\x1b[H";
  if (column == 0) return "\x1b[" + std::to_string(row + 1) + "H";
  return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}
std::string TerminalControls::toColumn(int column) const { return csi(column + 1, 'G'); }
std::string TerminalControls::right(int count) const { return count == 1 ? "\x1b[C" : csi(count, 'C'); }
std::string TerminalControls::hideCursor() const { return "\x1b[?25l"; }
std::string TerminalControls::showCursor() const { return "\x1b[?25h"; }
std::string TerminalControls::clearScreen() const { return "\x1b[H\x1b[2J"; }

std::string sgrChange(const Style* from, const Style& to) {
  std::string reset = fromReset(to);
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
  return change.size() < reset.size() ? change : reset;
}

void FrameWriter::moveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  std::string best = controls_.moveTo(row, column);
  if (row == row_ && column_ >= 0) {
    std::string hpa = controls_.toColumn(column);
    if (!hpa.empty() && hpa.size() < best.size()) best = hpa;
    if (column > column_) {
      std::string cuf = controls_.right(column - column_);
      if (!cuf.empty() && cuf.size() < best.size()) best = cuf;
      // Sending the cells in between again can be cheaper than any move.
      if (styleKnown_ && column - column_ <= 8) {
        std::string again;
        bool sameStyle = true;
        for (int c = column_; c < column && sameStyle; ++c) {
          const Shown& cell = shown_[row * screenColumns + c];
          sameStyle = cell.style == style_;
          again += glyphTable()[cell.glyph];
        }
        if (sameStyle && again.size() < best.size()) best = again;
      }
    }
  }
  out += best;
  row_ = row;
  column_ = column;
}

void FrameWriter::setStyle(const Style& style, std::string& out) {
  out += sgrChange(styleKnown_ ? &style_ : nullptr, style);
  style_ = style;
  styleKnown_ = true;
}

void FrameWriter::emitRun(std::uint8_t glyph, int count, std::string& out) {
  const std::string& bytes = glyphTable()[glyph];
  out += bytes;
  if (count == 1) return;
  std::string repeat = csi(count - 1, 'b');
  if (controls_.canRepeat() && repeat.size() < bytes.size() * static_cast<std::size_t>(count - 1)) {
    out += repeat;
  } else {
    for (int i = 1; i < count; ++i) out += bytes;
  }
}

void FrameWriter::write(const Frame& next, const std::array<Style, 256>& styles, int cursorColumn, int cursorRow,
                        std::string& out) {
  bool sameAsLast = known_ && styles == lastStyles_;
  if (!known_) {
    // After a clear every cell shows a blank in the terminal's default colours.
    out += "\x1b[m";
    out += controls_.clearScreen();
    style_ = Style{};
    styleKnown_ = true;
    row_ = 0;
    column_ = 0;
    shown_.fill(Shown{});
    known_ = true;
    sameAsLast = false;
  }
  constexpr std::size_t rowBytes = screenColumns * 2;
  for (int row = 0; row < screenRows; ++row) {
    const std::uint8_t* line = next.data() + row * rowBytes;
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
      // A run of equal cells goes out as one glyph and a repeat; it ends at the
      // last cell of the stretch that actually changed.
      int last = column;
      for (int k = column + 1; k < screenColumns; ++k) {
        Shown other = wanted(k);
        if (!(other == cell)) break;
        if (!(other == shownLine[k])) last = k;
      }
      int count = last - column + 1;
      moveTo(row, column, out);
      setStyle(cell.style, out);
      emitRun(cell.glyph, count, out);
      for (int k = column; k <= last; ++k) shownLine[k] = cell;
      column += count;
      // After the last column the terminal's cursor waits to wrap: its place is not to be trusted.
      column_ = column < screenColumns ? column : -1;
    }
  }
  lastFrame_ = next;
  if (!sameAsLast) lastStyles_ = styles;
  bool onScreen = cursorColumn >= 1 && cursorColumn <= screenColumns && cursorRow >= 1 && cursorRow <= screenRows;
  if (onScreen) {
    moveTo(cursorRow - 1, cursorColumn - 1, out);
    if (!cursorKnown_ || !cursorVisible_) out += controls_.showCursor();
  } else if (!cursorKnown_ || cursorVisible_) {
    out += controls_.hideCursor();
  }
  cursorVisible_ = onScreen;
  cursorKnown_ = true;
}

}  // namespace qv
