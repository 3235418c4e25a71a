#pragma once
#include <cstdint>
#include <string>

#include "shell/page_selection.h"
#include "users/logon.h"

namespace qv {

class Clock;
class KeyboardInput;
class MenuDisplay;
class MenuFiles;
class Messages;
class Programs;
class ScreenKit;
class TextFieldEditor;
class TimeScreen;
struct MenuTables;
struct ShellState;

// The interactive menus: moving through boxes, options, pages and levels with
// keys or mouse, and the functions on the function keys. It lends the logon
// its page drawing, so that a logon window can be painted over and removed.
class Navigator : private NavigatorPage {
 public:
  Navigator(ShellState& state, MenuTables& tables, MenuFiles& files, MenuDisplay& display, ScreenKit& kit,
            KeyboardInput& input, Messages& messages, TimeScreen& timeScreen, Programs& programs, Clock& clock,
            LogonControl& logon, TextFieldEditor& fields);

  // The picked option as (box - 1) * 16 + option, its access already checked
  // (runAllowed), or 0 when the user left the menus (leaveRequested is set).
  std::int16_t runNavigator();
  std::uint8_t selectPage() { return pageSelection_.selectPage(); }

 private:
  // NavigatorPage
  void drawMenuPage() override;
  void openBoxList() override;

  bool guard(int numericSetting);
  // Mode label 1 and help line 1: the menus again.
  void backToMenu();
  void step(std::uint8_t code);
  void logOn();
  void logOff();
  void dosShell();
  void jump();
  void timeScreen();
  void pageSelection();
  void nextPage();
  void previousPage();
  void loadNewPage(bool levelChanged);
  void moveBox(int delta);
  void moveOption(int delta);
  void choose();
  void leave();

  ShellState& state_;
  MenuTables& tables_;
  MenuFiles& files_;
  MenuDisplay& display_;
  ScreenKit& kit_;
  KeyboardInput& input_;
  Messages& messages_;
  TimeScreen& timeScreen_;
  Programs& programs_;
  Clock& clock_;
  LogonControl& logon_;
  TextFieldEditor& fields_;
  PageSelection pageSelection_;

  bool choiceMade_ = false;
  std::int16_t choiceResult_ = 0;
  std::string jumpText_;
};

}  // namespace qv
