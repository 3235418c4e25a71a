/*
 * Draws numbered text windows straight into video memory and keeps what lay under them. Opening a
 * window first copies its rectangle into the slot of that number, then draws shadow, frame, margin
 * and body over it; closing copies the slot back and frees it. Slots are independent, so
 * overlapping windows have to be closed in the reverse order of opening, or an old copy lands on a
 * newer picture. Save buffers come from the shared memory budget, and a failed save raises an
 * error box that is itself one of these windows.
 */
#include "screen/windows.h"

#include <span>
#include <string>

#include "screen/window_numbers.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr std::array<FrameStyle, 5> frameStyles{{
    {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
    {'\xCD', '\xBA', '\xC9', '\xBB', '\xC8', '\xBC', '\xCC', '\xB9', '\xCB', '\xCA', '\xCE'},
    {'\xC4', '\xB3', '\xDA', '\xBF', '\xC0', '\xD9', '\xC3', '\xB4', '\xC2', '\xC1', '\xC5'},
    {'\xCD', '\xB3', '\xD5', '\xB8', '\xD4', '\xBE', '\xC6', '\xB5', '\xD1', '\xCF', '\xD8'},
    {'\xC4', '\xBA', '\xD6', '\xB7', '\xD3', '\xBD', '\xC7', '\xB6', '\xD2', '\xD0', '\xD7'},
}};

// Texts of the window error box by code; code 3 has none.
constexpr std::array<const char*, 5> windowErrorTexts{
    "", "Window Out of Limits Error          ", "Out of Window Memory Error          ",
    "", "Window NOT DEFINED Error            ",
};

// Returned by reference for numbers outside the table, so it has to live as long as the program.
constexpr WindowDef noWindow{};

// Narrow windows give a negative count, which as std::size_t would become a huge length; they get
// an empty string instead.
std::string repeated(char c, int count) {
  return count > 0 ? repeatChar(c, static_cast<std::size_t>(count)) : std::string();
}

// What a rectangle's cells take saved: two bytes each, none when it is empty.
std::size_t bytesUnder(int left, int top, int right, int bottom) {
  // A reversed rectangle would otherwise give a negative product. The error box, 26 to 75 by 19 to
  // 22, takes 50 * 4 * 2 = 400 bytes.
  if (right < left || bottom < top) return 0;
  return static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1) * 2;
}

// The cells of a rectangle, row after row, as far as the buffer goes.
void saveCells(VideoKit& video, int left, int top, int right, int bottom, std::span<std::uint8_t> buffer) {
  std::size_t at = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column, at += 2) {
      // Both bytes of a cell must fit, so a buffer that is empty or too short ends the copy early
      // and is never overrun.
      if (at + 2 > buffer.size()) return;
      const VideoKit::Cell cell = video.cellAt(column, row);
      buffer[at] = cell.character;
      buffer[at + 1] = cell.attribute;
    }
  }
}

// Walks the cells in the same order as saveCells; the two must stay in step, since the buffer
// holds no coordinates.
void restoreCells(VideoKit& video, int left, int top, int right, int bottom, std::span<const std::uint8_t> buffer) {
  std::size_t at = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column, at += 2) {
      if (at + 2 > buffer.size()) return;
      video.putCell(column, row, {buffer[at], buffer[at + 1]});
    }
  }
}

}  // namespace

const FrameStyle& frameStyle(std::uint8_t style) { return frameStyles[style < frameStyles.size() ? style : 0]; }

void Windows::defineWindow(int n, std::uint8_t colourSet, std::uint8_t left, std::uint8_t top, std::uint8_t right,
                           std::uint8_t bottom) {
  if (valid(n)) defs_[n - 1] = {colourSet, left, top, right, bottom};
}

void Windows::backupWindowDef(int n) {
  if (valid(n)) backup_[n - 1] = defs_[n - 1];
}

void Windows::restoreWindowDef(int n) {
  if (valid(n)) defs_[n - 1] = backup_[n - 1];
}

const WindowDef& Windows::windowDef(int n) const { return valid(n) ? defs_[n - 1] : noWindow; }

const WindowDef& Windows::windowDefBackup(int n) const { return valid(n) ? backup_[n - 1] : noWindow; }

const ColourSet& Windows::colourSetOfWindow(int n) const { return settings_.colourSet(windowDef(n).colourSet); }

bool Windows::isOpen(int n) const { return valid(n) && static_cast<bool>(slots_[n - 1].buffer); }

bool Windows::saveUnder(int n) { return saveUnder(n, true); }

bool Windows::saveUnder(int n, bool errorBoxAllowed) {
  if (!valid(n)) {
    if (errorBoxAllowed) showWindowError(windowerror::outOfLimits);
    return false;
  }
  SaveSlot& slot = slots_[n - 1];
  // One save per window number: a second save gives the first one's room back.
  slot.buffer.release();
  const WindowDef& d = defs_[n - 1];
  std::size_t size = bytesUnder(d.left, d.top, d.right, d.bottom);
  // The free block must be larger than the size, not equal to it: a 400-byte save fails with
  // exactly 400 free. The slot's earlier buffer is released before this test so that its room
  // counts too.
  if (memory_.largestFreeBlock() <= size) {
    if (errorBoxAllowed) showWindowError(windowerror::outOfMemory);
    return false;
  }
  const ScreenLimits& limits = video_.screenLimits();
  slot.left = d.left;
  slot.top = d.top;
  // A shadow may lie one column or row past the screen, where there is nothing to save. With a
  // limit of 80, a right edge of 81 is saved as 80. The slot keeps these trimmed edges for
  // closeWindow.
  slot.right = d.right > limits.right ? d.right - 1 : d.right;
  slot.bottom = d.bottom > limits.bottom ? d.bottom - 1 : d.bottom;
  slot.buffer = memory_.allocate(static_cast<std::uint32_t>(bytesUnder(slot.left, slot.top, slot.right, slot.bottom)));
  saveCells(video_, slot.left, slot.top, slot.right, slot.bottom, slot.buffer.bytes());
  showFreeMemory();
  return true;
}

void Windows::closeWindow(int n) {
  if (!valid(n)) return;
  SaveSlot& slot = slots_[n - 1];
  if (!slot.buffer) return;
  // The rectangle that was saved, even if the definition changed meanwhile:
  // the buffer holds exactly that.
  restoreCells(video_, slot.left, slot.top, slot.right, slot.bottom, slot.buffer.bytes());
  // An empty slot marks the window as closed, so closing it again does nothing.
  slot.buffer.release();
  showFreeMemory();
}

void Windows::setScreenAside() {
  aside_.assign(bytesUnder(1, 1, screenColumns, screenRows), 0);
  saveCells(video_, 1, 1, screenColumns, screenRows, aside_);
}

// Before the first setScreenAside the buffer is empty and nothing is drawn. The copy is kept
// afterwards, so it can be put back more than once.
void Windows::putScreenBack() { restoreCells(video_, 1, 1, screenColumns, screenRows, aside_); }

void Windows::openWindow(int n) { openWindow(n, true); }

void Windows::openWindow(int n, bool errorBoxAllowed) {
  // The result is not used: the window is drawn even without a save. closeWindow then finds no
  // buffer and leaves the drawing on the screen.
  saveUnder(n, errorBoxAllowed);
  // A number outside the table has no definition to draw.
  if (!valid(n)) return;
  const WindowDef d = defs_[n - 1];
  const ColourSet& c = colourSetOfWindow(n);
  const int left = d.left, top = d.top, right = d.right, bottom = d.bottom;
  const ScreenLimits& limits = video_.screenLimits();

  // The shadow goes down first, so that frame and body cover it except along the right and bottom
  // edges. A window that reaches past the limits gets none.
  if (c.shadow == 1 && right <= limits.right && bottom <= limits.bottom)
    video_.colourBlock(left + 2, top + 1, right, bottom, 8, 0);

  const FrameStyle& style = frameStyle(c.frameStyle);
  const std::uint8_t frameAttr = VideoKit::makeAttr(c.frameFore, c.frameBack);
  // The frame stands inside the margin and the shadow, from left + 1 to right - 2. For left 26 and
  // right 75 the line is 45 long, and with its two corners it fills columns 27 to 73.
  const std::string line = repeated(style.horizontal, right - left - 4);
  video_.writeAt(left + 1, top, frameAttr, style.topLeft + line + style.topRight);
  video_.writeAt(left + 1, bottom - 1, frameAttr, style.bottomLeft + line + style.bottomRight);
  for (int row = top + 1; row <= bottom - 2; ++row) {
    video_.writeAt(left + 1, row, frameAttr, std::string(1, style.vertical));
    video_.writeAt(right - 2, row, frameAttr, std::string(1, style.vertical));
  }

  if (c.margin == 1) {
    for (int row = top; row <= bottom - 1; ++row) {
      video_.writeAt(left, row, frameAttr, " ");
      video_.writeAt(right - 1, row, frameAttr, " ");
    }
  }

  video_.setTextColours(c.bodyFore, c.bodyBack);
  // A window too small for a body is refused here, and the text window is then still the earlier
  // one, which must not be cleared.
  if (video_.setTextWindow(left + 2, top + 1, right - 3, bottom - 2)) video_.clearWindow();
  video_.setFullWindow();
}

// Spans the definition's full width, from left to right, with no columns held back for margin or
// shadow as in openWindow. The T pieces take the two ends, hence the line of right - left - 1.
void Windows::drawDivider(int n) {
  const WindowDef& d = windowDef(n);
  const ColourSet& c = colourSetOfWindow(n);
  const FrameStyle& style = frameStyle(c.frameStyle);
  video_.writeAt(d.left, d.top, VideoKit::makeAttr(c.frameFore, c.frameBack),
                 style.leftT + repeated(style.horizontal, d.right - d.left - 1) + style.rightT);
}

void Windows::paintDesktop(int n) {
  const ColourSet& c = colourSetOfWindow(n);
  video_.setFullWindow();
  video_.clearWindow();
  const ScreenLimits& limits = video_.screenLimits();
  // Colours and characters go down separately: the block sets the fill colours, and writeCharsAt
  // then writes the pattern without an attribute of its own.
  video_.colourBlock(limits.left, limits.top, limits.right, limits.bottom, c.fillFore, c.fillBack);
  const std::string pattern = repeated(static_cast<char>(c.fillChar), limits.right - limits.left + 1);
  for (int row = limits.top; row <= limits.bottom; ++row) video_.writeCharsAt(limits.left, row, pattern);
}

void Windows::showFreeMemory() {
  if (!settings_.switchOn(10)) return;
  const ColourSet& c = settings_.colourSet(3);
  video_.writeAt(1, 24, VideoKit::makeAttr(c.accentFore, c.bodyBack),
                 padLeft(intToStr(memory_.freeBytes()), ' ', 8) + " ");
}

void Windows::showWindowError(std::uint8_t code) {
  // This overwrites the definition of the message window, and it stays so after the box has
  // closed. A caller with its own definition there has to back it up and restore it.
  defineWindow(window::message, window::message, 26, 19, 75, 22);
  // The box's own save may fail too; it must not raise another box.
  openWindow(window::message, false);
  const WindowDef& d = windowDef(window::message);
  const ColourSet& c = colourSetOfWindow(window::message);
  const char* text = code < windowErrorTexts.size() ? windowErrorTexts[code] : "";
  video_.writeAt(d.left + 3, d.top + 1, VideoKit::makeAttr(c.accentFore, c.bodyBack), text);
  clock_.pause(2200);
  // If the box could not save what it covers, this does nothing and the box stays visible.
  closeWindow(window::message);
}

}  // namespace qv
