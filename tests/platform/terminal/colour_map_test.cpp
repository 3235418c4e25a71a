/*
 * Checks how ColourMap turns a text attribute byte into a Style for terminals of different colour
 * depth. Default palette registers go out as the terminal's own sixteen colours; a changed
 * register goes out as the nearest thing to its adapter colour that the terminal can show. In
 * monochrome the attribute selects bold, underline, reverse, blink or hidden instead of colours.
 */
#include "platform/terminal/colour_map.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

Colour ansi(int i) { return Colour{Colour::Kind::ansi, static_cast<std::uint8_t>(i)}; }
Colour indexed(int i) { return Colour{Colour::Kind::indexed, static_cast<std::uint8_t>(i)}; }
Colour rgb(int r, int g, int b) {
  return Colour{Colour::Kind::rgb, 0, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                static_cast<std::uint8_t>(b)};
}

TEST(ColourMap, TheDefaultPaletteGoesOutAsTheTerminalsSixteenColours) {
  ColourMap map(TerminalColours{256, true});
  // IBM order: 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown; ANSI has red and blue swapped.
  const int ansiOf[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // The foreground is the low four bits, the background bits 4 to 6. Only c below 8 is tried as a
  // background, since 8 * 16 is 80h, the blink bit.
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(map.style(static_cast<std::uint8_t>(c)).fg, ansi(ansiOf[c])) << c;
    if (c < 8) {
      EXPECT_EQ(map.style(static_cast<std::uint8_t>(c * 16)).bg, ansi(ansiOf[c])) << c;
    }
  }
  Style s = map.style(0x1E);  // yellow on blue
  EXPECT_EQ(s.fg, ansi(11));
  EXPECT_EQ(s.bg, ansi(4));
  EXPECT_FALSE(s.bold || s.blink || s.underline || s.reverse || s.hidden);
  // Bit 7 blinks; the background then has three bits.
  s = map.style(0xCF);
  // CFh is 1100 1111: bit 7 blinks, the background 100 is 4, red, which is ANSI 1, and the
  // foreground is 15.
  EXPECT_TRUE(s.blink);
  EXPECT_EQ(s.bg, ansi(1));
  EXPECT_EQ(s.fg, ansi(15));
}

TEST(ColourMap, WithEightColoursBrightForegroundsBecomeBold) {
  ColourMap map(TerminalColours{8, false});
  Style s = map.style(0x1E);
  // Foreground 14 is ANSI 11, which eight colours lack, so it goes out as 11 - 8 = 3 with bold.
  // Attribute 16h gives the same 3 without bold, and bold alone tells yellow from brown.
  EXPECT_EQ(s.fg, ansi(3));
  EXPECT_TRUE(s.bold);
  EXPECT_EQ(s.bg, ansi(4));
  EXPECT_FALSE(map.style(0x16).bold);
}

// The six bits are rgbRGB: a capital adds AAh to its channel, a small letter 55h. So 20, 010100,
// has R and g and gives AA5500, brown.
TEST(ColourMap, TheAdaptersSixtyFourColours) {
  struct {
    int value;
    Rgb rgb;
  } cases[] = {{0, {0, 0, 0}},          {1, {0, 0, 0xAA}},        {4, {0xAA, 0, 0}},        {20, {0xAA, 0x55, 0}},
               {7, {0xAA, 0xAA, 0xAA}}, {56, {0x55, 0x55, 0x55}}, {62, {0xFF, 0xFF, 0x55}}, {63, {0xFF, 0xFF, 0xFF}},
               {9, {0, 0, 0xFF}},       {0x24, {0xFF, 0, 0}}};
  for (const auto& c : cases) EXPECT_EQ(adapterRgb(static_cast<std::uint8_t>(c.value)), c.rgb) << c.value;
}

TEST(ColourMap, AChangedRegisterShowsItsAdapterColourAsWellAsTheTerminalCan) {
  struct {
    TerminalColours terminal;
    Colour expected;
  } cases[] = {
      {{256, true}, rgb(0xFF, 0x55, 0xFF)},
      {{16, true}, rgb(0xFF, 0x55, 0xFF)},
      {{256, false}, indexed(207)},  // #ff5fff
      {{16, false}, ansi(13)},       // bright magenta
      {{8, false}, ansi(5)},         // magenta, and bold
  };
  // 3Dh comes to FF55FF. In the 256-colour cube that is nearest to red step 5, green step 1, blue
  // step 5: 16 + 36 * 5 + 6 * 1 + 5 = 207.
  for (const auto& c : cases) {
    ColourMap map(c.terminal);
    map.setPaletteRegister(1, 0x3D);  // rgbRGB 111101: bright magenta where blue was
    EXPECT_EQ(map.style(0x01).fg, c.expected) << c.terminal.count << c.terminal.trueColour;
    // The register serves the background as well, so a bright background is possible although the
    // attribute has only three bits for it.
    EXPECT_EQ(map.style(0x10).bg, c.expected);
    EXPECT_EQ(map.style(0x01).bold, c.terminal.count == 8);
    EXPECT_EQ(map.style(0x02).fg, ansi(2)) << "the other registers keep the theme";
  }
  ColourMap map(TerminalColours{256, true});
  unsigned before = map.generation();
  map.setPaletteRegister(6, 6);  // the CGA's dark yellow in place of brown
  EXPECT_EQ(map.style(0x06).fg, rgb(0xAA, 0xAA, 0));
  EXPECT_NE(map.generation(), before);
  // A register holding its default value counts as unchanged: the theme's colour 3 returns, not
  // rgb AA5500, even with true colour.
  map.setPaletteRegister(6, 20);  // its default again
  EXPECT_EQ(map.style(0x06).fg, ansi(3));
  map.setPaletteRegister(0, 63);
  map.resetPalette();
  EXPECT_EQ(map.style(0x00).fg, ansi(0));
}

TEST(ColourMap, NearestColours) {
  // Black and white go to the corners of the colour cube, 16 and 231, not to entries 0 and 15,
  // whose look depends on the terminal's theme.
  EXPECT_EQ(nearest256(Rgb{0, 0, 0}), 16);
  EXPECT_EQ(nearest256(Rgb{255, 255, 255}), 231);
  EXPECT_EQ(nearest256(Rgb{0x55, 0x55, 0x55}), 240);  // grey ramp #585858
  EXPECT_EQ(nearest256(Rgb{0xAA, 0, 0}), 124);        // #af0000
  EXPECT_EQ(nearest16(Rgb{0, 0, 0xFF}), 4);
  EXPECT_EQ(nearest16(Rgb{0xFF, 0xFF, 0x40}), 11);
}

TEST(ColourMap, MonochromeAttributes) {
  ColourMap map(TerminalColours{256, true}, true);
  // Hidden wins over bold in 08h, and 17h stays plain: a background other than 0 does not by
  // itself mean reverse.
  struct {
    int attr;
    bool bold, underline, reverse, blink, hidden;
  } cases[] = {
      {0x07, false, false, false, false, false}, {0x0F, true, false, false, false, false},
      {0x01, false, true, false, false, false},  {0x09, true, true, false, false, false},
      {0x70, false, false, true, false, false},  {0x78, true, false, true, false, false},
      {0x87, false, false, false, true, false},  {0x00, false, false, false, false, true},
      {0x08, false, false, false, false, true},  {0x17, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    Style s = map.style(static_cast<std::uint8_t>(c.attr));
    EXPECT_EQ(s.bold, c.bold) << c.attr;
    EXPECT_EQ(s.underline, c.underline) << c.attr;
    EXPECT_EQ(s.reverse, c.reverse) << c.attr;
    EXPECT_EQ(s.blink, c.blink) << c.attr;
    EXPECT_EQ(s.hidden, c.hidden) << c.attr;
    EXPECT_EQ(s.fg, Colour{}) << "the terminal's own colours";
    EXPECT_EQ(s.bg, Colour{});
  }
  map.setMonochrome(false);
  EXPECT_EQ(map.style(0x07).fg, ansi(7));
}

}  // namespace
}  // namespace qv
