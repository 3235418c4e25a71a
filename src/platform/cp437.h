#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The glyph of a code-page-437 character.
char32_t cp437ToUnicode(std::uint8_t code);
std::string cp437ToUtf8(std::string_view text);
// Characters without a code-page-437 glyph become "?".
std::string utf8ToCp437(std::string_view text);
void appendUtf8(std::string& out, char32_t codePoint);
// The character whose glyph a typed code point is: ASCII as itself, the rest
// from 80h..FFh; nothing for a code point without one.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

// Letters a to z in capitals; every other character as it is. DOS names and
// the system's words compare so, whatever the host's locale.
char upperCase(char c);
std::string upperCase(std::string_view text);
bool sameWithoutCase(std::string_view a, std::string_view b);

}  // namespace qv
