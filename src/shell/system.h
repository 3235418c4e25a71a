#pragma once
#include <memory>
#include <string>
#include <vector>

#include "command/batch_file.h"
#include "command/command_host.h"
#include "command/command_interpreter.h"
#include "menu/menu_files.h"
#include "menu/menu_tables.h"
#include "platform/machine.h"
#include "screen/keyboard_input.h"
#include "screen/messages.h"
#include "screen/screen_blanker.h"
#include "screen/screen_kit.h"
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

// Builds the subsystems in start-up order, wires them and runs the pass loop.
class System : private CommandHost, private ScreenKit::StartSteps {
 public:
  System(Machine machine, std::vector<std::string> arguments);
  ~System() override;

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

  // ScreenKit::StartSteps
  void buildCalendarNames() override;
  bool resetMouse() override;

  // CommandHost
  void showMessage(int number) override;
  std::string commandProcessor() override;
  void runNowBegin() override;
  void runNowEnd(bool commandProcessor) override;
  void closePromptWindow() override;

  Machine machine_;
  std::vector<std::string> arguments_;
  ShellState state_;
  ScreenKit kit_;
  bool commandTimerArmed_ = false;
  std::vector<std::uint8_t> runNowScreen_;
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
  TextFieldEditor fields_;
  LogonControl logon_;
  Navigator navigator_;
};

// Runs the system and turns the ways a run can end into an outcome.
RunOutcome runSystem(Machine machine, const std::vector<std::string>& arguments);

}  // namespace qv
