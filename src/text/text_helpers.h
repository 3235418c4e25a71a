#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The system's shared text helpers. Conversions report an invalid text through
// the optional flag, which each call clears first.

// The character "■" (254) that separates commands and fields.
inline constexpr char fieldSeparator = '\xFE';

std::int16_t StrToInt(std::string_view text, bool* conversionError = nullptr);
double StrToReal(std::string_view text, bool* conversionError = nullptr);
// The 1-based position of the first character that keeps `text` from being a
// real number (one past the end when it stops too early), or 0 when it is one.
std::size_t RealErrorPosition(std::string_view text);
std::string IntToStr(long value);
std::string PadLeft(std::string_view text, char fill, std::size_t width);
std::string PadRight(std::string_view text, char fill, std::size_t width);
std::string TrimLeft(std::string_view text, char c);
std::string TrimRight(std::string_view text, char c);
std::string Trim(std::string_view text, char c);
std::string Head(std::string_view text, std::size_t count);
// Characters from the 1-based position to the end.
std::string Tail(std::string_view text, std::size_t position);
std::string UpperCase(std::string_view text);
char UpperCaseChar(char c);
char LowerCaseChar(char c);
// `decimals` digits after the point, padded on the left with blanks to `width`.
std::string FormatFixed(double value, std::size_t width, int decimals);
// Six decimals, then no leading blanks and no trailing zeros, but one digit
// after the point: 12.5, 17.0, -3.25.
std::string FormatReal(double value);

std::string RepeatChar(char c, std::size_t count);
std::string Centre(std::string_view text, char fill, std::size_t width);
std::string RemoveChar(std::string_view text, char c);
std::string StripEnds(std::string_view text);
std::string LongIntToStr(std::int32_t value);
std::uint8_t StrToByte(std::string_view text, bool* conversionError = nullptr);
std::int16_t ShortStrToInt(std::string_view text, bool* conversionError = nullptr);
std::uint8_t CountFields(std::string_view text);
std::string ByteToBits(std::uint8_t value);

// The 1-based character at `position`, or '\0' past the end (a position beyond
// the text holds no character).
inline char CharAt(std::string_view text, std::size_t position) {
  return position >= 1 && position <= text.size() ? text[position - 1] : '\0';
}

}  // namespace qv
