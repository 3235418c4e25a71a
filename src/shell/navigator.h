#pragma once
#include <cstdint>

#include "shell/menu_parts.h"
#include "users/logon.h"

namespace qv {

class FunctionKeys;
class Messages;

// The interactive menus: moving through boxes, options, pages and levels with
// keys or mouse; the function keys run their functions. It lends the logon
// its page drawing, so that a logon window can be painted over and removed.
class Navigator : private NavigatorPage {
 public:
  Navigator(MenuParts menu, Messages& messages, FunctionKeys& functionKeys);

  // The picked option as (box - 1) * 16 + option, its access already checked
  // (runAllowed), or 0 when the user left the menus (leaveRequested is set).
  std::int16_t runNavigator();

 private:
  // NavigatorPage
  void drawMenuPage() override;
  void openBoxList() override;
  void redrawMenu() override;

  bool guard(const char* what, int numericSetting);
  void step(std::uint8_t code);
  void nextPage();
  void previousPage();
  void loadNewPage(bool levelChanged);
  void moveBox(int delta);
  // Option 1 of another box, its button highlighted and its list open.
  void openOtherBox(int box);
  void moveOption(int delta);
  // A left click: what lies under it is looked up on the screen drawn.
  void click();
  void choose();
  void leave();

  MenuParts m_;
  Messages& messages_;
  FunctionKeys& functionKeys_;

  bool choiceMade_ = false;
  std::int16_t choiceResult_ = 0;
};

}  // namespace qv
