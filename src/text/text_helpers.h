#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"  // upperCase, sameWithoutCase

namespace qv {

// The system's shared text helpers. Conversions report an invalid text through
// the optional flag, which each call clears first.

// The character "■" (254) that separates commands and fields.
inline constexpr char fieldSeparator = '\xFE';

std::int16_t strToInt(std::string_view text, bool* conversionError = nullptr);
double strToReal(std::string_view text, bool* conversionError = nullptr);
// The 1-based position of the first character that keeps `text` from being a
// real number (one past the end when it stops too early), or 0 when it is one.
std::size_t realErrorPosition(std::string_view text);
std::string intToStr(long value);
std::string padLeft(std::string_view text, char fill, std::size_t width);
std::string padRight(std::string_view text, char fill, std::size_t width);
std::string trimLeft(std::string_view text, char c);
std::string trimRight(std::string_view text, char c);
std::string trim(std::string_view text, char c);
std::string head(std::string_view text, std::size_t count);
// Characters from the 1-based position to the end.
std::string tail(std::string_view text, std::size_t position);
char lowerCaseChar(char c);
// `decimals` digits after the point, padded on the left with blanks to `width`.
std::string formatFixed(double value, std::size_t width, int decimals);
// Six decimals, then no leading blanks and no trailing zeros, but one digit
// after the point: 12.5, 17.0, -3.25.
std::string formatReal(double value);

std::string repeatChar(char c, std::size_t count);
std::string centre(std::string_view text, char fill, std::size_t width);
std::string removeChar(std::string_view text, char c);
std::string stripEnds(std::string_view text);
std::string longIntToStr(std::int32_t value);
std::uint8_t strToByte(std::string_view text, bool* conversionError = nullptr);
std::int16_t shortStrToInt(std::string_view text, bool* conversionError = nullptr);
std::uint8_t countFields(std::string_view text);
std::string byteToBits(std::uint8_t value);

// The 1-based character at `position`, or '\0' past the end (a position beyond
// the text holds no character).
inline char charAt(std::string_view text, std::size_t position) {
  return position >= 1 && position <= text.size() ? text[position - 1] : '\0';
}

}  // namespace qv
