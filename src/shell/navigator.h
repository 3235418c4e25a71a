#pragma once
#include <cstdint>
#include <string>

#include "shell/page_selection.h"

namespace qv {

class Clock;
class KeyboardInput;
class MenuDisplay;
class MenuFiles;
class Messages;
class Programs;
class ScreenKit;
class TimeScreen;
struct MenuTables;
struct ShellState;

// What the navigator needs of the logon, the access checks and the text field
// editor, which live in subsystems above the screen kit.
class NavigatorServices {
 public:
  virtual ~NavigatorServices() = default;
  // True when the function may run; a refusal has shown its own message and
  // left runAllowed false.
  virtual bool CheckFunctionAccess(int requiredLevel) = 0;
  virtual void LogonFromNavigator() = 0;
  // Decides runAllowed for the option at the location.
  virtual void CheckOptionAccess() = 0;
  virtual void Logon() = 0;
  virtual void LogOff() = 0;
  // `value` comes back without trailing blanks.
  virtual void editTextField(std::string& value, int masked, int column, int row, int window, int width, int caseMode,
                             const std::string& helpKey) = 0;
};

// The interactive menus: moving through boxes, options, pages and levels with
// keys or mouse, and the functions on the function keys.
class Navigator {
 public:
  Navigator(ShellState& state, MenuTables& tables, MenuFiles& files, MenuDisplay& display, ScreenKit& kit,
            KeyboardInput& input, Messages& messages, TimeScreen& timeScreen, Programs& programs, Clock& clock,
            NavigatorServices& services);

  // The picked option as (box - 1) * 16 + option, its access already checked
  // (runAllowed), or 0 when the user left the menus (leaveRequested is set).
  std::int16_t runNavigator();
  std::uint8_t selectPage() { return pageSelection_.selectPage(); }

 private:
  bool guard(int numericSetting);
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
  NavigatorServices& services_;
  PageSelection pageSelection_;

  bool choiceMade_ = false;
  std::int16_t choiceResult_ = 0;
  std::string jumpText_;
};

}  // namespace qv
