#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/glyph_set.h"
#include "platform/terminal/terminal_controls.h"
#include "platform/video_memory.h"

namespace qv {

// Video memory as it was last shown: character and attribute of each cell.
using Frame = std::array<std::uint8_t, videoBytes>;

// Sends a frame as the bytes that turn what the terminal shows into it: only
// cells that differ, the cheapest cursor moves and the fewest colour changes.
class FrameWriter {
 public:
  explicit FrameWriter(const TerminalControls& controls, GlyphSet glyphs = GlyphSet::utf8())
      : controls_(controls), glyphs_(std::move(glyphs)) {}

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
  void write(const Frame& next, const std::array<Style, 256>& styles, int cursorColumn, int cursorRow,
             bool cursorShown, std::string& out);

 private:
  struct Shown {
    std::uint8_t glyph = ' ';
    Style style;
    bool operator==(const Shown&) const = default;
  };
  // `printing`: a glyph follows at once, so a pending wrap may carry the cursor there.
  void moveTo(int row, int column, bool printing, std::string& out);
  void setStyle(const Style& style, std::string& out);
  void setLineDrawing(bool on, std::string& out);
  // Writes `count` equal cells from (row, column); `toEnd` when the same cells
  // go on to the end of the row. Returns how many cells it covered.
  int emitRun(const Shown& cell, int row, int column, int count, bool toEnd, std::string& out);

  const TerminalControls& controls_;
  GlyphSet glyphs_;
  std::array<Shown, screenColumns * screenRows> shown_{};
  // The frame and styles last written: rows whose bytes did not change are passed over at once.
  Frame lastFrame_{};
  std::array<Style, 256> lastStyles_{};
  bool known_ = false;
  int terminalColumns_ = screenColumns, terminalRows_ = screenRows;
  int row_ = -1, column_ = -1;  // the terminal's cursor; -1 when unknown
  bool wrapPending_ = false;    // the cursor waits after the last column of row_
  Style style_;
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
