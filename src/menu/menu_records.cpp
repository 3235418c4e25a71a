/*
 * Builds the starting records for pages, boxes and options, each value-initialized before
 * positions or window numbers go in.
 */
#include "menu/menu_records.h"

#include "screen/window_numbers.h"

namespace qv {

MenuPage MenuPage::defaults(int page) {
  MenuPage p{};
  p.buttonColumn = 65;
  // Two rows per page leave room for the shadow: page 1 takes rows 5 and 6, page 2 rows 7 and 8.
  p.buttonRow = static_cast<std::uint8_t>(2 * page + 3);
  p.buttonRightColumn = 79;
  p.shadowRow = static_cast<std::uint8_t>(2 * page + 4);
  p.pageWindow = window::pageButtons;
  return p;
}

MenuPage MenuPage::blank() {
  MenuPage p{};
  p.pageWindow = window::pageButtons;
  return p;
}

MenuBox MenuBox::defaults(int box) {
  MenuBox b{};
  b.buttonLeft = static_cast<std::uint8_t>((box - 1) * 12 + 2);
  b.buttonTop = 2;
  b.buttonRight = static_cast<std::uint8_t>(box * 12 + 1);
  b.buttonBottom = 2;
  b.buttonWindow = window::boxButton;
  if (box <= 4) {
    b.listLeft = b.buttonLeft;
    b.listRight = static_cast<std::uint8_t>(b.listLeft + 30);
  } else {
    // Lists stay 31 columns wide but align right here: box 6 gets 44 to 74, where left alignment
    // would reach 92.
    b.listLeft = static_cast<std::uint8_t>(b.buttonRight - 29);
    b.listRight = static_cast<std::uint8_t>(b.buttonRight + 1);
  }
  b.listTop = 3;
  b.listBottom = 5;
  b.listWindow = window::list;
  return b;
}

MenuBox MenuBox::blank() {
  MenuBox b{};
  // Even a blank box keeps its window numbers.
  b.buttonWindow = window::boxButton;
  b.listWindow = window::list;
  return b;
}

MenuOption MenuOption::defaults() {
  MenuOption o{};
  return o;
}

}  // namespace qv
