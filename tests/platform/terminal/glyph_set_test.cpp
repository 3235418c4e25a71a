/*
 * Checks the glyph table in both its forms: the one built from a terminal's line-drawing pairs,
 * and the UTF-8 one. The first is built anew from a pairs string for each case and indexed by
 * code, and both the bytes and the flag that marks them as line drawing must match. A sweep over
 * all 256 codes then covers what the case table leaves out.
 */
#include "platform/terminal/glyph_set.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Read in twos, as in terminfo's acsc: the VT100 letter, then the byte this terminal wants for it.
// Here each letter stands for itself.
constexpr const char* xtermPairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// The Linux console sends its line drawing as bytes of its own font.
constexpr const char* linuxLikePairs = "q\xC4x\xB3l\xDA";

struct GlyphCase {
  std::uint8_t code;
  const char* pairs;
  std::string bytes;
  bool lineDrawing;
};

// A double line falls back to the single one: 0xCD gives "q" with xtermPairs and 0xC4 with
// linuxLikePairs. 0xBB would need k, which linuxLikePairs lacks, so it becomes a plain +.
TEST(GlyphSet, OutsideUtf8LinesGoToTheLineDrawingSetOrToAsciiStandIns) {
  const GlyphCase cases[] = {
      {'A', xtermPairs, "A", false},
      {0xCD, xtermPairs, "q", true},
      {0xC4, xtermPairs, "q", true},
      {0xBA, xtermPairs, "x", true},
      {0xC9, xtermPairs, "l", true},
      {0xBC, xtermPairs, "j", true},
      {0xCE, xtermPairs, "n", true},
      {0xB0, xtermPairs, "a", true},
      {0x1E, xtermPairs, "^", false},
      {0xCD, "", "=", false},
      {0xC4, "", "-", false},
      {0xBA, "", "|", false},
      {0xC9, "", "+", false},
      {0xB0, "", ".", false},
      {0xDB, "", "#", false},
      {0xDC, "", "_", false},
      {0x82, "", "e", false},
      {0x1F, "", "v", false},
      {0xC4, linuxLikePairs, "\xC4", true},
      {0xCD, linuxLikePairs, "\xC4", true},
      {0xC9, linuxLikePairs, "\xDA", true},
      {0xBB, linuxLikePairs, "+", false},
  };
  for (const GlyphCase& c : cases) {
    const Glyph g = GlyphSet::ascii(c.pairs)[c.code];
    // The cast prints the code as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(g.bytes, c.bytes) << int(c.code) << " with " << c.pairs;
    EXPECT_EQ(g.lineDrawing, c.lineDrawing) << int(c.code) << " with " << c.pairs;
  }
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int code = 0; code < 256; ++code) {
    const Glyph g = GlyphSet::ascii("")[static_cast<std::uint8_t>(code)];
    ASSERT_TRUE(g.bytes.size() == 1 && g.bytes[0] >= 0x20 && g.bytes[0] <= 0x7E)
        << "code " << code << " has an ASCII stand-in";
  }
  EXPECT_FALSE(GlyphSet::ascii("")[0xB0].lineDrawing);
  EXPECT_FALSE(GlyphSet::ascii("").usesLineDrawing());
  EXPECT_TRUE(GlyphSet::ascii(xtermPairs).usesLineDrawing());
}

TEST(GlyphSet, InUtf8EveryGlyphIsItself) {
  const GlyphSet set = GlyphSet::utf8();
  EXPECT_EQ(set[0xCD].bytes, "\xe2\x95\x90");
  EXPECT_EQ(set[0x1E].bytes, "\xe2\x96\xb2");
  EXPECT_EQ(set['x'].bytes, "x");
  EXPECT_EQ(set[0x82].bytes, "\xc3\xa9");
  EXPECT_FALSE(set.usesLineDrawing());
}

}  // namespace
}  // namespace qv
