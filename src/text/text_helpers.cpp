#include "text/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace qv {

namespace {

constexpr std::size_t textLimit = 255;

std::string cut(std::string text) {
  if (text.size() > textLimit) text.resize(textLimit);
  return text;
}

// A null flag means the caller does not ask; otherwise it is written on success too, so no old
// error remains in it.
void setFlag(bool* flag, bool value) {
  if (flag) *flag = value;
}

// A signed decimal integer after leading blanks; anything else, trailing blanks
// included, makes the text invalid.
bool parseInteger(std::string_view text, long& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Refuses an empty text, blanks alone and a sign without digits.
  if (i == text.size()) return false;
  long result = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // Overflow is not checked here, so callers must pass short pieces; those in this file pass at
    // most six characters.
    result = result * 10 + (text[i] - '0');
  }
  value = negative ? -result : result;
  return true;
}

}  // namespace

std::int16_t strToInt(std::string_view text, bool* conversionError) {
  long value = 0;
  bool ok = parseInteger(text.substr(0, std::min<std::size_t>(text.size(), 6)), value) &&
            value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
  setFlag(conversionError, !ok);
  return ok ? static_cast<std::int16_t>(value) : 0;
}

std::size_t realErrorPosition(std::string_view text) {
  // A decimal real: sign, digits, optional point and digits, optional exponent.
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = 0;
  while (digit(i)) ++i, ++mantissa;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (digit(i)) ++i, ++mantissa;
  }
  if (mantissa == 0) return i + 1;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digit(i)) return i + 1;
    while (digit(i)) ++i;
  }
  return i == text.size() ? 0 : i + 1;
}

double strToReal(std::string_view text, bool* conversionError) {
  std::string digits = removeChar(text.substr(0, std::min<std::size_t>(text.size(), 24)), ' ');
  bool ok = realErrorPosition(digits) == 0;
  setFlag(conversionError, !ok);
  return ok ? std::strtod(digits.c_str(), nullptr) : 0.0;
}

std::string intToStr(long value) { return std::to_string(value); }

std::string padLeft(std::string_view text, char fill, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.insert(0, width - out.size(), fill);
  return cut(out);
}

std::string padRight(std::string_view text, char fill, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), fill);
  return cut(out);
}

std::string trimLeft(std::string_view text, char c) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == c) ++i;
  return std::string(text.substr(i));
}

std::string trimRight(std::string_view text, char c) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == c) --n;
  return std::string(text.substr(0, n));
}

std::string trim(std::string_view text, char c) { return trimRight(trimLeft(text, c), c); }

std::string head(std::string_view text, std::size_t count) {
  return std::string(text.substr(0, std::min(count, text.size())));
}

std::string tail(std::string_view text, std::size_t position) {
  if (position < 1) position = 1;
  if (position > text.size()) return {};
  return std::string(text.substr(position - 1));
}

char lowerCaseChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string formatFixed(double value, std::size_t width, int decimals) {
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::max(decimals, 0));
  return padLeft(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), ' ', width);
}

std::string formatReal(double value) {
  std::string text = trimLeft(formatFixed(value, 15, 6), ' ');
  text = trimRight(text, '0');
  if (!text.empty() && text.back() == '.') text += '0';
  // A result that rounds to nothing has no sign.
  if (text == "-0.0") text = "0.0";
  return text;
}

std::string repeatChar(char c, std::size_t count) { return std::string(std::min(count, textLimit), c); }

std::string centre(std::string_view text, char fill, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  std::size_t d = width - text.size();
  std::string out(d / 2, fill);
  out += text;
  out.append(d - d / 2, fill);
  return cut(out);
}

std::string removeChar(std::string_view text, char c) {
  std::string out;
  for (char x : text)
    if (x != c) out.push_back(x);
  return out;
}

std::string stripEnds(std::string_view text) {
  std::string out(text);
  if (!out.empty()) out.pop_back();
  if (!out.empty()) out.erase(0, 1);
  return out;
}

std::string longIntToStr(std::int32_t value) { return std::to_string(value); }

std::uint8_t strToByte(std::string_view text, bool* conversionError) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  std::string_view rest = text.substr(start, 3);
  long value = 0;
  bool ok = parseInteger(rest, value);
  setFlag(conversionError, !ok);
  return ok ? static_cast<std::uint8_t>(value & 0xFF) : 0;
}

std::int16_t shortStrToInt(std::string_view text, bool* conversionError) {
  // As StrToByte: the leading blanks go first, then five characters count.
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  long value = 0;
  bool ok = parseInteger(text.substr(start, 5), value) && value >= std::numeric_limits<std::int16_t>::min() &&
            value <= std::numeric_limits<std::int16_t>::max();
  setFlag(conversionError, !ok);
  return ok ? static_cast<std::int16_t>(value) : 0;
}

std::uint8_t countFields(std::string_view text) {
  unsigned count = 0;
  bool inField = false;
  for (char c : text) {
    if (c == fieldSeparator) {
      inField = false;
    } else if (!inField) {
      inField = true;
      ++count;
    }
  }
  return static_cast<std::uint8_t>(std::min(count, 255u));
}

std::string byteToBits(std::uint8_t value) {
  std::string out;
  for (int bit = 7; bit >= 0; --bit) out.push_back((value >> bit) & 1 ? '1' : '0');
  return out;
}

}  // namespace qv
