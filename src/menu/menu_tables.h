#pragma once
#include <array>

#include "menu/menu_records.h"

namespace qv {

// The part of the grid in memory: the nine pages of the current level, the six
// boxes and 96 options of the current page, and one spare option.
struct MenuTables {
  std::array<MenuPage, pagesPerLevel + 1> pageTable{};                                    // 1..9
  std::array<MenuBox, boxesPerPage + 1> boxTable{};                                       // 1..6
  std::array<std::array<MenuOption, optionsPerBox + 1>, boxesPerPage + 1> optionTable{};  // [1..6][1..16]
  MenuOption optionBuffer{};

  MenuPage& page(int p) { return pageTable[static_cast<std::size_t>(p)]; }
  MenuBox& box(int b) { return boxTable[static_cast<std::size_t>(b)]; }
  MenuOption& option(int b, int o) { return optionTable[static_cast<std::size_t>(b)][static_cast<std::size_t>(o)]; }
  const MenuPage& page(int p) const { return pageTable[static_cast<std::size_t>(p)]; }
  const MenuBox& box(int b) const { return boxTable[static_cast<std::size_t>(b)]; }
  const MenuOption& option(int b, int o) const {
    return optionTable[static_cast<std::size_t>(b)][static_cast<std::size_t>(o)];
  }

  void blankPage(int p) { page(p) = MenuPage::blank(); }
  void blankBox(int b) { box(b) = MenuBox::blank(); }
  void blankOption(int b, int o) { option(b, o) = MenuOption::defaults(); }
};

}  // namespace qv
