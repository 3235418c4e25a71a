#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "shell/page_selection.h"
#include "users/logon.h"

namespace qv {

class Subsystems;

// The interactive menus: moving through boxes, options, pages and levels with
// keys or mouse, and the functions on the function keys. It lends the logon
// its page drawing, so that a logon window can be painted over and removed.
class Navigator : private NavigatorPage {
 public:
  // Built last of the subsystems, over all the others.
  explicit Navigator(Subsystems& subsystems);

  // The picked option as (box - 1) * 16 + option, its access already checked
  // (runAllowed), or 0 when the user left the menus (leaveRequested is set).
  std::int16_t runNavigator();
  std::uint8_t selectPage() { return pageSelection_.selectPage(); }

 private:
  // A function of the menus on its key. Entering it is the same for all: row
  // 25 blank, the mode label, the guard; afterwards the menus again, but for
  // the user records, whose refusal leaves row 25 blank.
  struct FunctionKey {
    std::uint8_t key;
    const char* name;  // in the record of a refusal
    int guardLevel;  // the numeric setting that holds the level it requires; 0: none
    int modeLabel;   // shown while it runs; 0: the label stays
    void (Navigator::*action)();
    void (Navigator::*refused)();  // what a refusal does besides; null: nothing
    bool refusalLeavesRowBlank = false;
  };
  static const FunctionKey functionKeys[];

  // NavigatorPage
  void drawMenuPage() override;
  void openBoxList() override;

  bool guard(const char* what, int numericSetting);
  void runFunction(const FunctionKey& function);
  // Mode label 1 and help line 1: the menus again.
  void backToMenu();
  void step(std::uint8_t code);
  void help();
  void menuMaker();
  void userMaintenance();
  void logOn();
  void logOff();
  void dosShell();
  void reloadMenu();
  void jump();
  void tools();
  bool toolAllowed(const char* what, std::optional<int> requiredLevel);
  void timeScreen();
  void pageSelection();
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

  Subsystems& s_;
  PageSelection pageSelection_;

  bool choiceMade_ = false;
  std::int16_t choiceResult_ = 0;
  std::string jumpText_;
};

}  // namespace qv
