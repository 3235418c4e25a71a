#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/colour_map.h"
#include "platform/video_memory.h"

namespace qv {

// Video memory as it was last shown: character and attribute of each cell.
using Frame = std::array<std::uint8_t, videoBytes>;

// The control strings the writer needs. This base speaks ECMA-48, which is
// what tests use; the host fills them from terminfo.
class TerminalControls {
 public:
  virtual ~TerminalControls() = default;
  // Rows and columns from 0.
  virtual std::string moveTo(int row, int column) const;
  // Empty when the terminal has no such move.
  virtual std::string toColumn(int column) const;
  virtual std::string right(int count) const;
  virtual std::string hideCursor() const;
  virtual std::string showCursor() const;
  // Clears to the terminal's default colours and homes the cursor.
  virtual std::string clearScreen() const;
  // ECMA-48 REP: "\e[Nb" repeats the graphic character just written.
  virtual bool canRepeat() const { return true; }
};

// Sends a frame as the bytes that turn what the terminal shows into it: only
// cells that differ, the cheapest cursor moves and the fewest colour changes.
class FrameWriter {
 public:
  explicit FrameWriter(const TerminalControls& controls) : controls_(controls) {}

  // The terminal's screen is unknown (first paint, resize, a program ran): the
  // next write clears it and sends every cell.
  void forget() { known_ = false; }
  bool knowsScreen() const { return known_; }

  // Appends to `out` what shows `next` with the hardware cursor at (column,
  // row), 1-based, hidden when off the screen.
  void write(const Frame& next, const std::array<Style, 256>& styles, int cursorColumn, int cursorRow, std::string& out);

 private:
  struct Shown {
    std::uint8_t glyph = ' ';
    Style style;
    bool operator==(const Shown&) const = default;
  };
  void moveTo(int row, int column, std::string& out);
  void setStyle(const Style& style, std::string& out);
  void emitRun(std::uint8_t glyph, int count, std::string& out);

  const TerminalControls& controls_;
  std::array<Shown, screenColumns * screenRows> shown_{};
  // The frame and styles last written: rows whose bytes did not change are passed over at once.
  Frame lastFrame_{};
  std::array<Style, 256> lastStyles_{};
  bool known_ = false;
  int row_ = -1, column_ = -1;  // the terminal's cursor; -1 when unknown
  Style style_;
  bool styleKnown_ = false;
  bool cursorVisible_ = false;
  bool cursorKnown_ = false;
};

// The SGR sequence that changes `from` into `to`; the cheaper of a reset and a
// change of only what differs. `from` may be null when unknown.
std::string sgrChange(const Style* from, const Style& to);

}  // namespace qv
