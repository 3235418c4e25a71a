#pragma once
#include <cstdint>
#include <string>

namespace qv {

// Level 1-99, page 1-9, box 1-6, option 1-16; written as six digits LLPBOO.
struct MenuLocation {
  std::uint8_t level = 0;
  std::uint8_t page = 0;
  std::uint8_t box = 0;
  std::uint8_t option = 0;

  bool operator==(const MenuLocation&) const = default;
};

// The six digits: level and option with a leading zero, page and box plain.
std::string locationDigits(const MenuLocation& location);

// Reads LLPBOO from text: each field as a decimal number after leading blanks; a
// field that is missing or not a number reads as 0.
MenuLocation parseLocationDigits(const std::string& digits);

}  // namespace qv
