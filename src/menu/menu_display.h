#pragma once
#include <cstdint>
#include <string_view>

#include "menu/menu_tables.h"
#include "session/menu_location.h"

namespace qv {

class MainScreen;
class SettingsTables;
class VideoKit;
class Windows;
struct ShellState;

// Draws the current page of the grid: title and location display on row 1, the
// box buttons on row 2, the open box's list, the informative text on row 23 and
// the page-selection column, all at the `location` of the run's `state`. It
// draws only; moving is the navigator's.
class MenuDisplay {
 public:
  MenuDisplay(VideoKit& video, Windows& windows, MainScreen& mainScreen, const SettingsTables& settings,
              const MenuTables& tables, ShellState& state);

  void drawLocationDisplay();
  void drawBoxButton(int box, bool highlighted);
  // Box 1 to 6 and option 1 to 16; anything else draws only the location display.
  void drawOptionLine(int box, int option, bool highlighted);
  // Opens box's list window with all its lines and the current option highlighted.
  void openBox(int box);
  void drawPage(bool highlightCurrentBox);
  // Mode label 1, then the current box opened.
  void showMenu();
  void drawPageButton(int page, bool highlighted);
  // The caller removes it again with closeWindow 6.
  void drawPageSelectionColumn();

  // The current box's list window closed (nothing happens when it is not open).
  void closeBox();
  // The page with the current box's button highlighted, then the menu. A list
  // still open is closed first, so that a later close restores the desktop and
  // not an older picture of the list.
  void redrawMenu();
  bool currentBoxHasOptions() const;

  // What a click on a screen cell lies on, as drawn: the option line of the
  // open (current) box, the box whose button it is, the page button of the
  // selection column; 0 for none. Where buttons overlap, the one drawn last.
  int optionLineAt(int column, int row) const;
  int boxButtonAt(int column, int row) const;
  int pageButtonAt(int column, int row) const;

 private:
  // Cut at the right edge of its row; rows off the screen are skipped.
  void put(int column, int row, std::uint8_t attribute, std::string_view text);
  bool validBox(int box) const { return box >= 1 && box <= boxesPerPage; }
  bool validPage(int page) const { return page >= 1 && page <= pagesPerLevel; }

  VideoKit& video_;
  Windows& windows_;
  MainScreen& mainScreen_;
  const SettingsTables& settings_;
  const MenuTables& tables_;
  ShellState& state_;
};

}  // namespace qv
