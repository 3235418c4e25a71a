#pragma once
#include <string>

#include "command/batch_file.h"
#include "command/code_family_unit.h"
#include "menu/menu_files.h"
#include "menu/menu_tables.h"
#include "session/shell_state.h"

namespace qv {

// The codes that end a translation by naming where the menus go on: [J] jumps
// inside the system, or after batch lines through the launcher; [~], [L] and
// [X] write the line that starts the system again.
class RelaunchAndJumps : public CodeFamilyUnit {
 public:
  RelaunchAndJumps(BatchFile& batch, MenuFiles& files, MenuTables& tables, ShellState& state)
      : batch_(batch), files_(files), tables_(tables), state_(state) {}

  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;

 private:
  LineFlow jump(const std::string& line, TranslationState& translation);
  LineFlow relaunch(const std::string& line, char mode, TranslationState& translation);

  BatchFile& batch_;
  MenuFiles& files_;
  MenuTables& tables_;
  ShellState& state_;
};

}  // namespace qv
