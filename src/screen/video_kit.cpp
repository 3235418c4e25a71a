/*
 * Writes text-mode cells straight into video memory, where each cell is a character byte followed
 * by its attribute byte. writeAt and the other cell methods take absolute screen positions and
 * leave the cursor alone. moveCursor, writeText and the cursor queries work relative to the text
 * window, and the cursor position itself is kept by the video memory object. detectAdapter
 * supplies the adapter type and mode that resetScreen and restoreVideoAtExit use later.
 */
#include "screen/video_kit.h"

#include <algorithm>
#include <string>

namespace qv {

// Asks for the newest adapter first, because a newer one also answers the older calls and would
// otherwise be taken for its predecessor.
AdapterType VideoKit::detectAdapter() {
  videoMode_ = bios_.videoMode();
  if (bios_.videoStateSizeAnswered()) {
    adapterType_ = AdapterType::vga;
  } else if (bios_.displayCombinationAnswered()) {
    adapterType_ = AdapterType::mcga;
  } else {
    EgaInformation ega = bios_.egaInformation();
    bool monoMode = videoMode_ == 7;
    // The EGA counts only if its own colour or mono setting matches the current mode. With bh 1 in
    // mode 3 the result is cga.
    if (ega.cxChanged && ((ega.bh == 0 && !monoMode) || (ega.bh == 1 && monoMode)))
      adapterType_ = AdapterType::ega;
    else
      adapterType_ = monoMode ? AdapterType::mda : AdapterType::cga;
  }
  snowCheck_ = adapterType_ == AdapterType::cga;
  return adapterType_;
}

// The offset advances even when a cell lies outside memory, so the rest of the text keeps its
// place. Nothing stops at column 80; callers cut the text to the width they want.
void VideoKit::writeAt(int column, int row, std::uint8_t attribute, std::string_view text) {
  std::uint8_t* cells = memory_.bytes();
  int offset = VideoMemory::offset(column, row);
  for (char c : text) {
    if (cellInMemory(offset)) {
      waitIfSnowy();
      cells[offset] = static_cast<std::uint8_t>(c);
      cells[offset + 1] = attribute;
    }
    offset += 2;
  }
}

void VideoKit::writeCharsAt(int column, int row, std::string_view text) {
  std::uint8_t* cells = memory_.bytes();
  int offset = VideoMemory::offset(column, row);
  for (char c : text) {
    if (cellInMemory(offset)) {
      waitIfSnowy();
      cells[offset] = static_cast<std::uint8_t>(c);
    }
    offset += 2;
  }
}

// Changes only the attribute bytes, the counterpart of writeCharsAt. A count of zero or less
// paints nothing.
void VideoKit::paintAttributes(int column, int row, std::uint8_t attribute, int count) {
  std::uint8_t* cells = memory_.bytes();
  int offset = VideoMemory::offset(column, row);
  for (int i = 0; i < count; ++i, offset += 2) {
    if (!cellInMemory(offset)) continue;
    waitIfSnowy();
    cells[offset + 1] = attribute;
  }
}

void VideoKit::colourBlock(int left, int top, int right, int bottom, std::uint8_t fore, std::uint8_t back) {
  std::uint8_t attribute = makeAttr(fore, back);
  // Both edges are included: left 10 and right 14 paint 5 cells.
  for (int row = top; row <= bottom; ++row) paintAttributes(left, row, attribute, right - left + 1);
}

VideoKit::Cell VideoKit::cellAt(int column, int row) {
  const int offset = VideoMemory::offset(column, row);
  if (!cellInMemory(offset)) return {};
  waitIfSnowy();
  const std::uint8_t* cells = memory_.bytes();
  return {cells[offset], cells[offset + 1]};
}

void VideoKit::putCell(int column, int row, Cell cell) {
  const int offset = VideoMemory::offset(column, row);
  if (!cellInMemory(offset)) return;
  waitIfSnowy();
  std::uint8_t* cells = memory_.bytes();
  cells[offset] = cell.character;
  cells[offset + 1] = cell.attribute;
}

// Refused bounds leave the old window and cursor as they were. Accepted ones also move the cursor
// to the window's top left.
bool VideoKit::setTextWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > screenColumns || bottom > screenRows || left > right || top > bottom) return false;
  window_ = {left, top, right, bottom};
  memory_.setCursor(left, top);
  return true;
}

void VideoKit::setFullWindow() {
  // Limits that do not form a valid window fall back to the whole screen.
  if (!setTextWindow(limits_.left, limits_.top, limits_.right, limits_.bottom))
    setTextWindow(1, 1, screenColumns, screenRows);
}

void VideoKit::clearWindow() {
  std::string blanks(static_cast<std::size_t>(window_.right - window_.left + 1), ' ');
  for (int row = window_.top; row <= window_.bottom; ++row) writeAt(window_.left, row, textAttr_, blanks);
  memory_.setCursor(window_.left, window_.top);
}

// Positions count from 1 within the window: with the left edge at 10, column 3 is screen column
// 12. A position outside the window leaves the cursor where it is.
void VideoKit::moveCursor(int column, int row) {
  int c = window_.left + column - 1;
  int r = window_.top + row - 1;
  if (column < 1 || row < 1 || c > window_.right || r > window_.bottom) return;
  memory_.setCursor(c, r);
}

VideoKit::Caret VideoKit::caret() const {
  Caret caret;
  memory_.cursor(caret.column, caret.row);
  caret.shown = cursorShown_;
  return caret;
}

void VideoKit::restoreCaret(const Caret& caret) {
  memory_.setCursor(caret.column, caret.row);
  showCursor(caret.shown);
}

int VideoKit::cursorColumn() const {
  int c = 0, r = 0;
  memory_.cursor(c, r);
  return c - window_.left + 1;
}

int VideoKit::cursorRow() const {
  int c = 0, r = 0;
  memory_.cursor(c, r);
  return r - window_.top + 1;
}

// Copies from the top down, so each row is read before it is overwritten. A window of one row is
// simply blanked.
void VideoKit::scrollWindowUp() {
  std::uint8_t* cells = memory_.bytes();
  for (int row = window_.top; row < window_.bottom; ++row) {
    for (int column = window_.left; column <= window_.right; ++column) {
      int to = VideoMemory::offset(column, row);
      int from = VideoMemory::offset(column, row + 1);
      waitIfSnowy();
      cells[to] = cells[from];
      cells[to + 1] = cells[from + 1];
    }
  }
  writeAt(window_.left, window_.bottom, textAttr_,
          std::string(static_cast<std::size_t>(window_.right - window_.left + 1), ' '));
}

// Tracks the position in local variables and sets the real cursor once at the end. Text wraps at
// the window's right edge and scrolls at its bottom.
void VideoKit::writeText(std::string_view text) {
  int column = 0, row = 0;
  memory_.cursor(column, row);
  // A cursor left outside the window (a direct setCursor) starts at its top left.
  if (column < window_.left || column > window_.right || row < window_.top || row > window_.bottom) {
    column = window_.left;
    row = window_.top;
  }
  // Moves down without changing the column; returning to the left edge is the work of \r.
  auto lineFeed = [&] {
    if (row < window_.bottom)
      ++row;
    else
      scrollWindowUp();
  };
  for (char c : text) {
    switch (c) {
      case '\b':
        // Steps back without erasing and stops at the left edge.
        if (column > window_.left) --column;
        break;
      case '\r': column = window_.left; break;
      case '\n': lineFeed(); break;
      case '\a': break;
      default:
        writeAt(column, row, textAttr_, std::string_view(&c, 1));
        // Wraps as soon as the last column is filled, so a character in the bottom right cell
        // scrolls the window at once.
        if (++column > window_.right) {
          column = window_.left;
          lineFeed();
        }
    }
  }
  memory_.setCursor(column, row);
}

void VideoKit::writeLine(std::string_view text) {
  writeText(text);
  writeText("\r\n");
}

void VideoKit::resetScreen() {
  // The order counts: setFullWindow reads the limits, and clearWindow uses both the window and the
  // text colours.
  limits_ = ScreenLimits{};
  setFullWindow();
  setTextColours(adapterType_ == AdapterType::mda ? 3 : 7, 0);
  clearWindow();
}

void VideoKit::applyPalette(const std::array<std::uint8_t, 16>& row) {
  for (std::uint8_t i = 0; i < 16; ++i) bios_.setPaletteRegister(i, row[i]);
}

void VideoKit::restoreVideoAtExit() {
  // The screen is cleared first, then the mode found by detectAdapter is set again.
  resetScreen();
  bios_.setVideoMode(videoMode_);
}

}  // namespace qv
