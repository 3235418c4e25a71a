#pragma once
#include <array>
#include <functional>

#include "command/batch_file.h"
#include "command/batch_lines.h"
#include "command/calculator.h"
#include "command/code_table.h"
#include "command/command_line_table.h"
#include "command/prompts_and_variables.h"
#include "command/relaunch_and_jumps.h"
#include "command/repeat_and_include.h"
#include "command/run_now.h"
#include "command/settings_codes.h"
#include "command/timer_codes.h"
#include "fields/number_field_editor.h"
#include "fields/text_field_editor.h"
#include "menu/menu_files.h"
#include "menu/menu_tables.h"
#include "platform/audit_log.h"
#include "platform/clock.h"
#include "platform/programs.h"
#include "platform/video_bios.h"
#include "screen/keyboard_input.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "session/shell_state.h"

namespace qv {

struct TranslationOutcome {
  bool batchHasContent = false;
  bool translationCancelled = false;
};

// Turns the current option's command string into QVEXEC.BAT, handing each code
// line to the unit of its family.
class CommandInterpreter {
 public:
  // `repaintScreen` draws the main screen, the current user and the menu page
  // again after a colour changed.
  CommandInterpreter(MenuFiles& files, MenuTables& tables, ShellState& state, BatchFile& batch, Programs& programs,
                     Clock& clock, ScreenKit& kit, VideoBios& bios, KeyboardInput& input, Messages& messages,
                     TextFieldEditor& fields, NumberFieldEditor& numbers, std::function<void()> repaintScreen = {},
                     AuditLog& audit = AuditLog::none());
  CommandInterpreter(const CommandInterpreter&) = delete;
  CommandInterpreter& operator=(const CommandInterpreter&) = delete;

  TranslationOutcome TranslateCommandString();

  const CommandLineTable& lines() const { return lines_; }
  const TimerCodes& timer() const { return timer_; }

 private:
  LineFlow processLine(TranslationState& translation);
  void finish(TranslationState& translation);

  MenuTables& tables_;
  ShellState& state_;
  BatchFile& batch_;
  Messages& messages_;
  CommandLineTable lines_;

  BatchLines batchLines_;
  RelaunchAndJumps relaunchAndJumps_;
  RepeatAndInclude repeatAndInclude_;
  RunNow runNow_;
  PromptsAndVariables prompts_;
  Calculator calculator_;
  TimerCodes timer_;
  SettingsCodes settings_;
  // By family; null where the lines do nothing.
  std::array<CodeFamilyUnit*, codeFamilyCount> units_{};
};

}  // namespace qv
