#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/video_bios.h"
#include "platform/video_memory.h"

namespace qv {

enum class AdapterType : std::uint8_t { mda = 0, cga = 1, ega = 2, mcga = 3, vga = 4 };

// The rectangle that counts as the whole screen.
struct ScreenLimits {
  std::uint8_t left = 1;
  std::uint8_t top = 1;
  std::uint8_t right = 80;
  std::uint8_t bottom = 25;
};

// A rectangle of the screen, 1-based and inclusive.
struct TextWindow {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
};

// Output straight into video memory, the text-output layer (text window,
// cursor, colours) and the adapter's set-up. Cells outside video memory are
// never touched, whatever the coordinates.
class VideoKit {
 public:
  VideoKit(VideoMemory& memory, VideoBios& bios) : memory_(memory), bios_(bios) {}

  static constexpr std::uint8_t makeAttr(std::uint8_t fore, std::uint8_t back) {
    return static_cast<std::uint8_t>(fore + back * 16);
  }

  // Reads the video mode and the adapter's answers; sets snowCheck on a CGA.
  AdapterType detectAdapter();
  AdapterType adapterType() const { return adapterType_; }
  std::uint8_t videoMode() const { return videoMode_; }
  // B000h for mode 7, B800h otherwise.
  std::uint16_t videoSegment() const { return videoMode_ == 7 ? 0xB000 : 0xB800; }
  bool snowCheck() const { return snowCheck_; }

  // Direct cell access. A text longer than the room to the right edge goes on in
  // the next row of video memory.
  void writeAt(int column, int row, std::uint8_t attribute, std::string_view text);
  void writeCharsAt(int column, int row, std::string_view text);
  void paintAttributes(int column, int row, std::uint8_t attribute, int count);
  void colourBlock(int left, int top, int right, int bottom, std::uint8_t fore, std::uint8_t back);
  // One cell, read and written as the others are; a cell outside video memory
  // reads as 0, 0 and takes nothing. Saving and restoring the screen is the
  // windows' (Windows::saveUnder, closeWindow, setScreenAside).
  struct Cell {
    std::uint8_t character = 0;
    std::uint8_t attribute = 0;
  };
  Cell cellAt(int column, int row);
  void putCell(int column, int row, Cell cell);

  // The text-output layer. The cursor is the hardware cursor.
  ScreenLimits& screenLimits() { return limits_; }
  const ScreenLimits& screenLimits() const { return limits_; }
  // Ignored (false) unless 1 <= left <= right <= 80 and 1 <= top <= bottom <= 25;
  // the cursor goes to the window's top left.
  bool setTextWindow(int left, int top, int right, int bottom);
  const TextWindow& textWindow() const { return window_; }
  void setFullWindow();
  void setTextColours(std::uint8_t fore, std::uint8_t back) { textAttr_ = makeAttr(fore, back); }
  void setTextAttribute(std::uint8_t attribute) { textAttr_ = attribute; }
  std::uint8_t textAttribute() const { return textAttr_; }
  void clearWindow();
  // Column and row inside the text window; a place outside it is ignored.
  void moveCursor(int column, int row);
  // The cursor shows only where the system puts a caret.
  void showCursor(bool shown) {
    cursorShown_ = shown;
    memory_.showCursor(shown);
  }
  // The caret's place on the screen and whether it shows, to be put back
  // after something has drawn over the whole screen.
  struct Caret {
    int column = 1, row = 1;
    bool shown = false;
  };
  Caret caret() const;
  void restoreCaret(const Caret& caret);
  int cursorColumn() const;  // inside the text window
  int cursorRow() const;
  // Writes at the cursor in the text colours and advances it, wrapping at the
  // window's right edge and scrolling at its bottom. Backspace moves one column
  // left, CR to the window's left edge, LF one row down.
  void writeText(std::string_view text);
  void writeLine(std::string_view text);  // the text, then CR LF

  void resetScreen();
  void applyPalette(const std::array<std::uint8_t, 16>& row);
  void restoreVideoAtExit();

 private:
  static bool cellInMemory(int offset) { return offset >= 0 && offset + 1 < videoBytes; }
  void waitIfSnowy() {
    if (snowCheck_) memory_.waitRetrace();
  }
  void scrollWindowUp();

  VideoMemory& memory_;
  VideoBios& bios_;
  bool cursorShown_ = false;
  AdapterType adapterType_ = AdapterType::vga;
  std::uint8_t videoMode_ = 3;
  bool snowCheck_ = false;
  ScreenLimits limits_{};
  TextWindow window_{};
  std::uint8_t textAttr_ = 0x07;
};

}  // namespace qv
