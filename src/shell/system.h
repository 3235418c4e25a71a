#pragma once
#include <memory>
#include <string>
#include <vector>

#include "command/batch_file.h"
#include "command/command_interpreter.h"
#include "menu/menu_files.h"
#include "menu/menu_tables.h"
#include "platform/machine.h"
#include "screen/keyboard_input.h"
#include "screen/messages.h"
#include "screen/screen_blanker.h"
#include "screen/screen_kit.h"
#include "fields/help_viewer.h"
#include "fields/text_field_editor.h"
#include "menu/menu_display.h"
#include "shell/date_time.h"
#include "shell/navigator.h"
#include "shell/time_screen.h"
#include "users/logon.h"
#include "shell/shell_state.h"
#include "users/user_file.h"

namespace qv {

// How a run ended: the exit code, and the line the run-time error report prints.
struct RunOutcome {
  int exitCode = 0;
  std::string report;
};

// F1's help viewer arrives with the help file; until then F1 in a field shows nothing.
class HelpNotBuilt : public HelpViewer {
 public:
  void showHelpTopic(const std::string&, const std::string&) override {}
};

// Builds the subsystems in start-up order, wires them and runs the pass loop.
class System {
 public:
  System(Machine machine, std::vector<std::string> arguments);
  ~System();

  // One run: start-up, the pass loop, the end. Ends of the run thrown from deep
  // code (RunEnded, RuntimeError) reach the caller.
  int run();

  ShellState& state() { return state_; }
  ScreenKit& kit() { return kit_; }
  MenuTables& tables() { return tables_; }
  UserFile& users() { return users_; }

 private:
  void startUp();
  void passLoop();
  void prepare();
  // The menu page with the current box open, then the navigator; 0 = leave.
  std::int16_t showMenus();

  void showMessage(int number);

  Machine machine_;
  std::vector<std::string> arguments_;
  ShellState state_;
  ScreenKit kit_;
  DateTime dateTime_;
  ScreenBlanker blanker_;
  KeyboardInput input_;
  Messages messages_;
  MenuTables tables_;
  MenuFiles files_;
  BatchFile batch_;
  UserFile users_;
  CommandInterpreter interpreter_;
  MenuDisplay display_;
  TimeScreen timeScreen_;
  HelpNotBuilt help_;
  TextFieldEditor fields_;
  LogonControl logon_;
  Navigator navigator_;
};

// Runs the system and turns the ways a run can end into an outcome.
RunOutcome runSystem(Machine machine, const std::vector<std::string>& arguments);

}  // namespace qv
