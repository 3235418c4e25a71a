#pragma once
#include <array>
#include <cstdint>

namespace qv {

// A colour as the terminal is told it.
struct Colour {
  enum class Kind : std::uint8_t { terminalDefault, ansi, indexed, rgb };
  Kind kind = Kind::terminalDefault;
  std::uint8_t index = 0;  // ansi: 0..15 in ANSI order; indexed: 0..255
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

// How one attribute byte looks on the terminal.
struct Style {
  Colour fg, bg;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;  // nothing but the background shows (monochrome 00h, 08h)
  bool operator==(const Style&) const = default;
};

struct TerminalColours {
  int count = 16;           // 8, 16 or 256
  bool trueColour = false;  // COLORTERM says truecolor or 24bit
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The palette registers of an EGA or VGA after a mode set.
inline constexpr std::array<std::uint8_t, 16> defaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                56, 57, 58, 59, 60, 61, 62, 63};

// One of the adapter's 64 colours (register bits rgbRGB) as 8-bit channels.
Rgb adapterRgb(std::uint8_t registerValue);
// IBM colour order (bit 0 blue, bit 2 red) to ANSI order (bit 0 red, bit 2 blue).
std::uint8_t ansiFromIbm(std::uint8_t colour);
// The nearest of the xterm 256 colours, leaving out the 16 the user's theme may have changed.
std::uint8_t nearest256(Rgb colour);
// The nearest of the 16 standard colours, as an ANSI index.
std::uint8_t nearest16(Rgb colour);

// Turns attribute bytes into styles, following the palette registers and the
// adapter being played (colour or monochrome).
class ColourMap {
 public:
  explicit ColourMap(TerminalColours colours = {}, bool monochrome = false);

  void setTerminalColours(TerminalColours colours);
  void setMonochrome(bool monochrome);
  void setPaletteRegister(std::uint8_t index, std::uint8_t value);
  void resetPalette();

  const Style& style(std::uint8_t attribute) const { return styles_[attribute]; }
  const std::array<Style, 256>& styles() const { return styles_; }
  // Counts every change of the mapping, so a viewer can tell its picture is stale.
  unsigned generation() const { return generation_; }

 private:
  void rebuild();
  Colour colourFor(std::uint8_t colour) const;
  Style colourStyle(std::uint8_t attribute) const;
  static Style monochromeStyle(std::uint8_t attribute);

  TerminalColours colours_;
  bool monochrome_;
  std::array<std::uint8_t, 16> palette_ = defaultPalette;
  std::array<Style, 256> styles_{};
  unsigned generation_ = 0;
};

}  // namespace qv
