/*
 * Works out how each of the 256 attribute bytes looks on the terminal and keeps the answers in a
 * table, so that a lookup is one array access. The table depends on the palette registers, the
 * terminal's colour abilities and the monochrome switch; a change to one of these rebuilds it
 * whole and raises the generation count. Colours pass from register value to RGB and, where the
 * terminal lacks true colour, on to the nearest entry it can show.
 */
#include "platform/terminal/colour_map.h"

namespace qv {

namespace {

// The two-bit channel of an adapter colour: the primary bit gives 2/3, the secondary 1/3.
std::uint8_t channel(bool primary, bool secondary) {
  // The two parts share no bits, so both together make 0xFF and cannot overflow.
  return static_cast<std::uint8_t>((primary ? 0xAA : 0) + (secondary ? 0x55 : 0));
}

int distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

constexpr std::uint8_t cubeLevels[6] = {0, 95, 135, 175, 215, 255};

}  // namespace

// Each channel pairs a low bit with the one three places up: 20 (0x14) has primary red and
// secondary green, giving AA, 55, 00.
Rgb adapterRgb(std::uint8_t value) {
  return Rgb{channel(value & 0x04, value & 0x20), channel(value & 0x02, value & 0x10),
             channel(value & 0x01, value & 0x08)};
}

// Mask 0x0A keeps green and intensity in place while bits 0 and 2 trade places: 1 becomes 4, 12
// becomes 9.
std::uint8_t ansiFromIbm(std::uint8_t colour) {
  return static_cast<std::uint8_t>((colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2));
}

std::uint8_t nearest256(Rgb colour) {
  int best = 16;
  int bestDistance = 1 << 30;
  for (int i = 16; i < 256; ++i) {
    Rgb candidate;
    if (i < 232) {
      int n = i - 16;
      // The cube index is read as three base-6 digits: 110 gives n = 94, digits 2, 3, 4, so levels
      // 135, 175, 215.
      candidate = Rgb{cubeLevels[n / 36], cubeLevels[(n / 6) % 6], cubeLevels[n % 6]};
    } else {
      // The 24 greys run from 8 to 238 in steps of 10.
      auto grey = static_cast<std::uint8_t>(8 + (i - 232) * 10);
      candidate = Rgb{grey, grey, grey};
    }
    int d = distance(colour, candidate);
    // Strictly less, so on a tie the lower index wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<std::uint8_t>(best);
}

std::uint8_t nearest16(Rgb colour) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int ibm = 0; ibm < 16; ++ibm) {
    // Measured against the default palette, not the registers as they are now set.
    int d = distance(colour, adapterRgb(defaultPalette[ibm]));
    if (d < bestDistance) {
      bestDistance = d;
      best = ibm;
    }
  }
  return ansiFromIbm(static_cast<std::uint8_t>(best));
}

ColourMap::ColourMap(TerminalColours colours, bool monochrome) : colours_(colours), monochrome_(monochrome) {
  rebuild();
}

void ColourMap::setTerminalColours(TerminalColours colours) {
  colours_ = colours;
  rebuild();
}

void ColourMap::setMonochrome(bool monochrome) {
  monochrome_ = monochrome;
  rebuild();
}

void ColourMap::setPaletteRegister(std::uint8_t index, std::uint8_t value) {
  if (index > 15) return;
  value &= 0x3F;
  // An unchanged value must not raise the generation, or viewers would take their picture for
  // stale.
  if (palette_[index] == value) return;
  palette_[index] = value;
  rebuild();
}

void ColourMap::resetPalette() {
  if (palette_ == defaultPalette) return;
  palette_ = defaultPalette;
  rebuild();
}

void ColourMap::rebuild() {
  for (int a = 0; a < 256; ++a) {
    auto attribute = static_cast<std::uint8_t>(a);
    styles_[a] = monochrome_ ? monochromeStyle(attribute) : colourStyle(attribute);
  }
  ++generation_;
}

// A register still at its default shows the terminal's own ANSI colour, so the
// user's theme applies; a changed one shows the adapter colour it names.
Colour ColourMap::colourFor(std::uint8_t colour) const {
  Colour c;
  if (palette_[colour] == defaultPalette[colour]) {
    c.kind = Colour::Kind::ansi;
    c.index = ansiFromIbm(colour);
    return c;
  }
  Rgb rgb = adapterRgb(palette_[colour]);
  if (colours_.trueColour) {
    c.kind = Colour::Kind::rgb;
    c.r = rgb.r;
    c.g = rgb.g;
    c.b = rgb.b;
  } else if (colours_.count >= 256) {
    c.kind = Colour::Kind::indexed;
    c.index = nearest256(rgb);
  } else {
    c.kind = Colour::Kind::ansi;
    c.index = nearest16(rgb);
  }
  return c;
}

Style ColourMap::colourStyle(std::uint8_t attribute) const {
  Style s;
  s.fg = colourFor(attribute & 0x0F);
  // Three bits only, as bit 7 is blink; the background index stays within 0 to 7.
  s.bg = colourFor((attribute >> 4) & 0x07);
  s.blink = attribute & 0x80;
  // With fewer than 16 colours a bright foreground becomes its dark partner in bold: 12 turns into
  // bold 4. A background has no such substitute and just loses its brightness.
  if (colours_.count < 16 && s.fg.kind == Colour::Kind::ansi && s.fg.index >= 8) {
    s.fg.index = static_cast<std::uint8_t>(s.fg.index - 8);
    s.bold = true;
  }
  if (colours_.count < 16 && s.bg.kind == Colour::Kind::ansi && s.bg.index >= 8)
    s.bg.index = static_cast<std::uint8_t>(s.bg.index - 8);
  return s;
}

// What an MDA makes of an attribute: only 00h/08h (and their blinking forms)
// hide the text, 70h is reverse video, foreground 1 on black is underlined.
Style ColourMap::monochromeStyle(std::uint8_t attribute) {
  Style s;
  // Leaves out intensity (0x08) and blink (0x80), so 08h, 80h and 88h count as 00h here.
  std::uint8_t colours = attribute & 0x77;
  if (colours == 0x00) {
    s.hidden = true;
    return s;
  }
  s.reverse = colours == 0x70;
  s.underline = colours == 0x01;
  s.bold = attribute & 0x08;
  s.blink = attribute & 0x80;
  return s;
}

}  // namespace qv
