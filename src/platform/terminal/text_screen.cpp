/*
 * Holds video memory, cursor and palette, and turns them into terminal output when asked. Until
 * attach() has supplied the controls, update() and handOver() return nothing. update() compares
 * the cells, the colour generation and the cursor with what it last sent and stays silent when
 * they agree; resize() and forget() void that knowledge. handOver() paints the same cells through
 * a writer of its own, so the record of what was presented is not disturbed.
 */
#include "platform/terminal/text_screen.h"

namespace qv {

namespace {

// Light grey on black: the colours the system clears the screen with for a program.
constexpr std::uint8_t clearedAttribute = 0x07;

enum TextId { tooSmallText };
constexpr const char* texts[] = {
    "QUORVANTELLIS needs a terminal of at least 80 x 25. Please make this one larger.",
};

void clearCells(std::array<std::uint8_t, videoBytes>& cells) {
  for (int i = 0; i < videoBytes; i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 7;
  }
}

}  // namespace

// Fills each line with as many words as fit: at width 10, "one two three" gives "one two" and
// "three", since 7 + 1 + 5 is over 10. Runs of spaces count as one, and lines beyond the height
// are dropped.
std::vector<std::string> wrapWords(const std::string& text, int width, int height) {
  std::vector<std::string> lines;
  if (width < 1 || height < 1) return lines;
  const auto room = static_cast<std::size_t>(width);
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > room) {
      lines.push_back(line);
      line.clear();
    }
    // A word longer than the whole width is cut where the width ends.
    while (word.size() > room) {
      // The line is empty here, because a word this long has just forced it out. At width 10 a
      // word of 25 gives two full lines, and its last 5 characters start the next.
      lines.push_back(word.substr(0, room));
      word.erase(0, room);
    }
    line += line.empty() ? word : " " + word;
  }
  if (!line.empty()) lines.push_back(line);
  if (lines.size() > static_cast<std::size_t>(height)) lines.resize(static_cast<std::size_t>(height));
  return lines;
}

TextScreen::TextScreen(bool monochrome) : monochrome_(monochrome), mode_(monochrome ? 7 : 3), colours_({}, monochrome) {
  clearCells(cells_);
  // untouched() compares against this copy, so a screen drawn on and then cleared again counts as
  // untouched.
  blank_ = cells_;
  presented_ = cells_;
}

void TextScreen::setCursor(int column, int row) {
  cursorColumn_ = column;
  cursorRow_ = row;
}

void TextScreen::cursor(int& column, int& row) const {
  column = cursorColumn_;
  row = cursorRow_;
}

void TextScreen::setVideoMode(std::uint8_t mode) {
  mode_ = mode;
  clearCells(cells_);
  colours_.resetPalette();
  colours_.setMonochrome(mode == 7);
}

EgaInformation TextScreen::egaInformation() {
  if (monochrome_) return {};
  return EgaInformation{true, 0};
}

void TextScreen::setPaletteRegister(std::uint8_t index, std::uint8_t value) {
  if (!monochrome_) colours_.setPaletteRegister(index, value);
}

void TextScreen::attach(const TerminalControls& controls, TerminalColours colours, GlyphSet glyphs) {
  // Only the address is kept, so the controls must live as long as this screen uses them.
  controls_ = &controls;
  // Copied before the move below, because handOver() needs the glyphs for its second writer.
  glyphs_ = glyphs;
  writer_ = std::make_unique<FrameWriter>(controls, std::move(glyphs));
  writer_->setTerminalSize(width_, height_);
  colours_.setTerminalColours(colours);
}

void TextScreen::resize(int width, int height) {
  width_ = width;
  height_ = height;
  if (writer_) writer_->setTerminalSize(width, height);
  forget();
}

void TextScreen::forget() {
  if (writer_) writer_->forget();
  noticeShown_ = false;
}

std::string TextScreen::update() {
  if (!writer_) return {};
  if (tooSmall()) {
    // The notice goes out once; resize() and forget() clear the flag, so it is centred anew for a
    // new size.
    if (noticeShown_) return {};
    noticeShown_ = true;
    // The notice overwrites the frame, so once the terminal is large enough the screen must be
    // painted again even if no cell has changed.
    writer_->forget();
    // Centred, between words, on whatever room there is.
    std::vector<std::string> lines = wrapWords(texts[tooSmallText], width_, height_);
    std::string out = "\x1b[m" + controls_->clearScreen() + controls_->hideCursor();
    // On 60 x 20 the notice breaks into lines of 58 and 21 characters, which start at row 9,
    // columns 1 and 19, counted from 0.
    const int top = (height_ - static_cast<int>(lines.size())) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      out += controls_->moveTo(top + static_cast<int>(i), (width_ - static_cast<int>(lines[i].size())) / 2);
      out += lines[i];
    }
    return out;
  }
  if (writer_->knowsScreen() && cells_ == presented_ && presentedGeneration_ == colours_.generation() &&
      presentedColumn_ == cursorColumn_ && presentedRow_ == cursorRow_ && presentedCursorShown_ == cursorShown_)
    return {};
  std::string out;
  writer_->write(cells_, colours_.styles(), cursorColumn_, cursorRow_, cursorShown_, out);
  presented_ = cells_;
  presentedGeneration_ = colours_.generation();
  presentedColumn_ = cursorColumn_;
  presentedRow_ = cursorRow_;
  presentedCursorShown_ = cursorShown_;
  return out;
}

std::string TextScreen::handOver() const {
  if (!controls_) return {};
  int lastUsed = 0;
  for (int r = screenRows; r >= 1 && !lastUsed; --r)
    for (int c = 1; c <= screenColumns; ++c)
      if (cells_[VideoMemory::offset(c, r)] != ' ') {
        lastUsed = r;
        break;
      }
  // Text down to row 5 with the cursor on row 3 puts the program at column 1 of row 6; a cursor
  // already on row 8 stays where it is. Text on the bottom row leaves the cursor on that row.
  const bool below = lastUsed >= cursorRow_;
  const int row = below ? std::min(lastUsed + 1, screenRows) : cursorRow_;
  // The cleared screen is handed over in the terminal's own colours, so that
  // a light theme stays light under the host's shell and after it.
  std::array<Style, 256> styles = colours_.styles();
  styles[clearedAttribute] = Style{};
  std::string out;
  FrameWriter writer(*controls_, glyphs_);
  writer.setTerminalSize(width_, height_);
  writer.write(cells_, styles, below ? 1 : cursorColumn_, row, true, out);
  out += "\x1b[m";
  return out;
}

}  // namespace qv
