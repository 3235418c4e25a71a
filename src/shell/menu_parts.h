#pragma once

namespace qv {

class Clock;
class KeyboardInput;
class LogonControl;
class MenuDisplay;
class MenuFiles;
struct MenuTables;
class ScreenKit;
struct ShellState;

// What moving about the menus works with: the navigator, its page selection
// and the functions on its keys.
struct MenuParts {
  ShellState& state;
  MenuTables& tables;
  MenuFiles& files;
  MenuDisplay& display;
  ScreenKit& kit;
  KeyboardInput& input;
  Clock& clock;
  LogonControl& logon;
};

}  // namespace qv
