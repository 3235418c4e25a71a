#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The bytes of one glyph: one character's UTF-8, or one byte. Kept in place,
// so that a set of 256 takes 1.5 kB, not 10.
class GlyphBytes {
 public:
  GlyphBytes() = default;
  GlyphBytes(std::string_view text) { *this = text; }  // as the text says
  GlyphBytes& operator=(std::string_view text) {
    size_ = static_cast<std::uint8_t>(std::min(text.size(), sizeof bytes_));
    std::copy_n(text.data(), size_, bytes_);
    return *this;
  }
  operator std::string_view() const { return {bytes_, size_}; }
  std::size_t size() const { return size_; }
  char operator[](std::size_t i) const { return bytes_[i]; }
  friend bool operator==(const GlyphBytes& a, std::string_view b) { return std::string_view(a) == b; }

 private:
  char bytes_[4] = {};
  std::uint8_t size_ = 0;
};

// How a code-page-437 character goes out to the terminal.
struct Glyph {
  GlyphBytes bytes;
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
