#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/frame_writer.h"
#include "platform/video_bios.h"
#include "platform/video_memory.h"

namespace qv {

// The lines of a notice broken between words to fit `width` columns, at most
// `height` of them.
std::vector<std::string> wrapWords(const std::string& text, int width, int height);

// Video memory and the adapter as the system sees them, and the copy of what a
// terminal was last shown of them, so that only what changed goes out. A
// console attaches its terminal's controls once it has brought it up.
class TextScreen : public VideoMemory, public VideoBios {
 public:
  explicit TextScreen(bool monochrome);

  // VideoMemory
  std::uint8_t* bytes() override { return cells_.data(); }
  void setCursor(int column, int row) override;
  void cursor(int& column, int& row) const override;
  void showCursor(bool shown) override { cursorShown_ = shown; }

  // VideoBios: a VGA in mode 3, or an MDA in mode 7.
  std::uint8_t videoMode() override { return mode_; }
  void setVideoMode(std::uint8_t mode) override;
  bool videoStateSizeAnswered() override { return !monochrome_; }
  bool displayCombinationAnswered() override { return !monochrome_; }
  EgaInformation egaInformation() override;
  void setPaletteRegister(std::uint8_t index, std::uint8_t value) override;

  // Nothing has been drawn yet: the terminal need not come up for it.
  bool untouched() const { return cells_ == blank_; }

  void attach(const TerminalControls& controls, TerminalColours colours, GlyphSet glyphs);
  // The terminal's size in cells; a change repaints everything.
  void resize(int width, int height);
  // The terminal cannot show the screen: it is shown a notice instead.
  bool tooSmall() const { return width_ < screenColumns || height_ < screenRows; }
  // The terminal's screen is unknown (it was cleared, or another program had it).
  void forget();
  // What makes the terminal show video memory as it is now; empty when it
  // already does. A terminal smaller than the screen is shown a notice instead.
  std::string update();
  // The screen prepared for a program (cleared, perhaps a banner), for the
  // terminal's own screen; the program then starts below what it shows.
  std::string handOver() const;

 private:
  std::array<std::uint8_t, videoBytes> cells_{};
  Frame blank_{};
  Frame presented_{};
  unsigned presentedGeneration_ = 0;
  int presentedColumn_ = 0, presentedRow_ = 0;
  bool presentedCursorShown_ = false;
  int cursorColumn_ = 1, cursorRow_ = 1;
  bool cursorShown_ = false;
  bool monochrome_;
  std::uint8_t mode_;
  ColourMap colours_;

  const TerminalControls* controls_ = nullptr;
  GlyphSet glyphs_;
  std::unique_ptr<FrameWriter> writer_;
  int width_ = screenColumns, height_ = screenRows;
  bool noticeShown_ = false;
};

}  // namespace qv
