/*
 * Builds the table that says which bytes stand for each of the 256 characters on a given terminal.
 * With UTF-8 each character is its own encoded code point. Otherwise every code first gets one
 * ASCII byte, and then the codes the terminal can draw are overwritten with line-drawing glyphs,
 * so the order of the two passes matters.
 */
#include "platform/terminal/glyph_set.h"

#include "platform/cp437.h"

namespace qv {

namespace {

// ASCII stand-ins for every character outside ASCII, by code.
constexpr char lowStandIns[33] = " oo****oooo*****><|!PS-|^v><L-^v";
constexpr char highStandIns[129] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--?"
    "?!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_||-"
    "asGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";

// The characters that have a place in the VT100 line-drawing set, by the
// letter terminfo's acsc names it with.
struct LineDrawing {
  std::uint8_t code;
  char name;
};
constexpr LineDrawing lineDrawing[] = {
    {0x04, '`'}, {0x07, '~'}, {0x10, '+'}, {0x11, ','}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'}, {0x1B, ','}, {0x1E, '-'},
    {0x1F, '.'}, {0x9C, '}'}, {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xB3, 'x'}, {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'}, {0xBA, 'x'}, {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'},
    {0xC0, 'm'}, {0xC1, 'v'}, {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'}, {0xC7, 't'}, {0xC8, 'm'},
    {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'}, {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'}, {0xCF, 'v'}, {0xD0, 'v'}, {0xD1, 'w'},
    {0xD2, 'w'}, {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'}, {0xD6, 'l'}, {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'},
    {0xDB, '0'}, {0xE3, '{'}, {0xF1, 'g'}, {0xF2, 'z'}, {0xF3, 'y'}, {0xF8, 'f'}, {0xF9, '~'}, {0xFA, '~'},
};

}  // namespace

GlyphSet GlyphSet::utf8() {
  GlyphSet set;
  for (int i = 0; i < 256; ++i) {
    std::string bytes;
    appendUtf8(bytes, cp437ToUnicode(static_cast<std::uint8_t>(i)));
    set.glyphs_[i].bytes = bytes;
  }
  return set;
}

GlyphSet GlyphSet::ascii(const std::string& pairs) {
  GlyphSet set;
  for (int i = 0; i < 256; ++i) {
    char c = i < 32 ? lowStandIns[i] : i < 127 ? static_cast<char>(i) : i == 127 ? '?' : highStandIns[i - 128];
    set.glyphs_[i].bytes = std::string_view(&c, 1);
  }
  for (const LineDrawing& d : lineDrawing) {
    // The string holds pairs of name and byte to send; a last character without a partner is left
    // out. With "qqxx", C4h becomes 'q' in line drawing, while C9h, named 'l', keeps its '+'.
    for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
      if (pairs[k] != d.name) continue;
      set.glyphs_[d.code] = Glyph{std::string_view(&pairs[k + 1], 1), true};
      set.usesLineDrawing_ = true;
      // The first pair with the name wins.
      break;
    }
  }
  return set;
}

}  // namespace qv
