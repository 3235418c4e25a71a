#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/glyph_set.h"
#include "platform/terminal/terminal_controls.h"
#include "platform/video_memory.h"

namespace qv {

// Video memory as it was last shown: character and attribute of each cell.
using Frame = std::array<std::uint8_t, videoBytes>;

// Sends a frame as the bytes that turn what the terminal shows into it: only
// cells that differ, the cheapest cursor moves and the fewest colour changes.
// Runs of equal cells are written out: a terminal's REP cannot be trusted
// (mosh and others that claim xterm do not repeat), so blanks are erased
// where that gives them their look and is shorter, and nothing else repeats.
class FrameWriter {
 public:
  explicit FrameWriter(const TerminalControls& controls, GlyphSet glyphs = GlyphSet::utf8());

  // The terminal's screen is unknown (first paint, resize, a program ran): the
  // next write clears it and sends every cell, and the cursor's state too.
  void forget() {
    known_ = false;
    cursorKnown_ = false;
  }
  bool knowsScreen() const { return known_; }

  // The terminal's size in cells; the frame stands at its top left. Only a
  // terminal of the frame's own width wraps at the end of a frame's row.
  void setTerminalSize(int width, int height) {
    terminalColumns_ = width;
    terminalRows_ = height;
    known_ = false;
  }

  // Appends to `out` what shows `next` with the hardware cursor at (column,
  // row), 1-based. The cursor shows only when `cursorShown` and on the screen.
  void write(const Frame& next, const std::array<Style, 256>& styles, int cursorColumn, int cursorRow, bool cursorShown,
             std::string& out);

 private:
  // A cell as the terminal shows it: its glyph and its look, an index into
  // looks_, where each distinct style is kept once (so a cell is compared in
  // two small numbers and the copy of the screen stays small).
  struct Shown {
    std::uint8_t glyph = ' ';
    std::uint16_t look = 0;
    bool operator==(const Shown&) const = default;
  };
  // The look of each attribute under `styles`, kept from one write to the next.
  void learnStyles(const std::array<Style, 256>& styles);
  std::uint16_t lookOf(const Style& style);
  // `printing`: a glyph follows at once, so a pending wrap may carry the cursor there.
  void moveTo(int row, int column, bool printing, std::string& out);
  void setStyle(std::uint16_t look, std::string& out);
  void setLineDrawing(bool on, std::string& out);
  // Writes `count` equal cells from (row, column); `toEnd` when the same cells
  // go on to the end of the row. Returns how many cells it covered.
  int emitRun(const Shown& cell, int row, int column, int count, bool toEnd, std::string& out);

  const TerminalControls& controls_;
  GlyphSet glyphs_;
  std::vector<Style> looks_;  // [0]: the terminal's default colours, as after a clear
  // Where each look is found in looks_: an open-addressed table of indexes + 1 (0: free).
  std::array<std::uint16_t, 1024> lookSlots_{};
  std::array<std::uint16_t, 256> attributeLook_{};
  std::array<bool, 256> attributeHidden_{};
  std::array<Shown, screenColumns * screenRows> shown_{};
  // The frame and styles last written: rows whose bytes did not change are passed over at once.
  Frame lastFrame_{};
  std::array<Style, 256> lastStyles_{};
  bool known_ = false;
  int terminalColumns_ = screenColumns, terminalRows_ = screenRows;
  int row_ = -1, column_ = -1;  // the terminal's cursor; -1 when unknown
  bool wrapPending_ = false;    // the cursor waits after the last column of row_
  std::uint16_t style_ = 0;     // the look the terminal writes in
  bool styleKnown_ = false;
  bool lineDrawing_ = false;
  bool lineDrawingKnown_ = false;
  bool cursorVisible_ = false;
  bool cursorKnown_ = false;
};

// The SGR sequence that changes `from` into `to`; the cheaper of a reset and a
// change of only what differs. `from` may be null when unknown.
std::string sgrChange(const Style* from, const Style& to);

}  // namespace qv
