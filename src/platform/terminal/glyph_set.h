#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace qv {

// How a code-page-437 character goes out to the terminal.
struct Glyph {
  std::string bytes;
  bool lineDrawing = false;  // sent while the terminal's line-drawing set is on
};

// The glyphs of all 256 characters for one kind of terminal.
class GlyphSet {
 public:
  // Where the locale's character set is UTF-8: every glyph as it is.
  static GlyphSet utf8();
  // Anywhere else: ASCII as it is; line, block and arrow glyphs in the
  // terminal's line-drawing set where its acsc pairs name them (double lines
  // become single), plain ASCII stand-ins otherwise.
  static GlyphSet ascii(const std::string& lineDrawingPairs);

  const Glyph& operator[](std::uint8_t code) const { return glyphs_[code]; }
  bool usesLineDrawing() const { return usesLineDrawing_; }

 private:
  std::array<Glyph, 256> glyphs_{};
  bool usesLineDrawing_ = false;
};

}  // namespace qv
