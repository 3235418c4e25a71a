#pragma once
#include <array>
#include <memory>
#include <vector>

#include "command/code_family_unit.h"
#include "command/command_line_table.h"
#include "command/prompt_window.h"

namespace qv {

// The two flags are independent: a translation can stop early with or without a batch left behind.
struct TranslationOutcome {
  bool batchHasContent = false;
  bool translationCancelled = false;
};

// Turns the current option's command string into QVEXEC.BAT, handing each code
// line to the unit of its family; the units are built from the code table.
class CommandInterpreter {
 public:
  explicit CommandInterpreter(CommandParts parts);
  CommandInterpreter(const CommandInterpreter&) = delete;
  CommandInterpreter& operator=(const CommandInterpreter&) = delete;

  TranslationOutcome translateCommandString();

  const CommandLineTable& lines() const { return lines_; }
  // Whether the command timer waits, when the screen blanker must keep away.
  bool timerArmed() const;

 private:
  LineFlow processLine(TranslationState& translation);
  void finish(TranslationState& translation);

  MenuTables& tables_;
  ShellState& state_;
  BatchFile& batch_;
  Messages& messages_;
  CommandLineTable lines_;
  PromptWindow promptWindow_;
  // One per row of the code table, and the one of each code letter
  // (upper-cased); null where the lines do nothing.
  std::vector<std::unique_ptr<CodeFamilyUnit>> units_;
  std::array<CodeFamilyUnit*, 256> unitOfCode_{};
};

}  // namespace qv
