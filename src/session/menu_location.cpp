/*
 * Turns a menu location into its six-digit text and back. Level 3, page 1, box 2, option 14
 * becomes "031214", and parsing cuts that at positions 1, 3, 4 and 5.
 */
#include "session/menu_location.h"

#include "text/text_helpers.h"

namespace qv {

std::string locationDigits(const MenuLocation& location) {
  return head(padLeft(intToStr(location.level), '0', 2), 2) + head(intToStr(location.page), 2) +
         head(intToStr(location.box), 2) + head(padLeft(intToStr(location.option), '0', 2), 2);
}

MenuLocation parseLocationDigits(const std::string& digits) {
  auto field = [&](std::size_t position, std::size_t width) -> std::uint8_t {
    // The check comes first because substr throws when its start lies beyond the end of the text.
    std::string text = position <= digits.size() ? digits.substr(position - 1, width) : std::string();
    int value = strToInt(text);
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
  };
  return MenuLocation{field(1, 2), field(3, 1), field(4, 1), field(5, 2)};
}

}  // namespace qv
