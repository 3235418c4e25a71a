#pragma once
#include <cstdint>

#include "fields/field.h"
#include "shell/menu_parts.h"

namespace qv {

class SettingsTables;

// Highest level as the level arithmetic may use it: numeric 3 held to 1..99.
int highestMenuLevel(const SettingsTables& settings);

// The page selection of F10: a column of the level's nine page buttons beside
// the page; Up and Down pick a page, Home, PgUp and PgDn change the level.
class PageSelection {
 public:
  // `help` is F1.
  PageSelection(MenuParts menu, const ShowHelpTopic& help) : m_(menu), help_(help) {}

  // The column is already drawn by the caller. Returns the chosen page; on Esc
  // the level and page are those it started with. The menu is redrawn.
  std::uint8_t selectPage();

 private:
  // Level changed: the column is drawn anew for the new level's pages.
  void showLevel();
  void help();

  MenuParts m_;
  const ShowHelpTopic& help_;
};

}  // namespace qv
