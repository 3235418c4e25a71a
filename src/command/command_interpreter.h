#pragma once
#include <string>

#include "command/batch_file.h"
#include "command/command_host.h"
#include "command/command_line_table.h"
#include "menu/menu_files.h"
#include "menu/menu_location.h"
#include "platform/programs.h"

namespace qv {

struct TranslationOutcome {
  bool batchHasContent = false;
  bool translationCancelled = false;
};

// Turns the current option's command string into QVEXEC.BAT, acting on the
// codes that work inside the system.
class CommandInterpreter {
 public:
  CommandInterpreter(MenuFiles& files, MenuTables& tables, BatchFile& batch, Programs& programs, CommandHost& host,
                     MenuLocation& location);

  TranslationOutcome TranslateCommandString();

  const CommandLineTable& lines() const { return lines_; }

 private:
  enum class Flow { next, end, endNow };

  Flow processLine(int n);
  void writePlain(int n);
  void writeFixed(int n, const std::string& text);
  Flow repeat(int n);
  Flow include(int n);
  Flow jump(int n);
  Flow relaunch(int n, char mode);
  Flow runNow(int n);
  void finish();

  MenuFiles& files_;
  MenuTables& tables_;
  BatchFile& batch_;
  Programs& programs_;
  CommandHost& host_;
  MenuLocation& location_;
  CommandLineTable lines_;

  // State of one translation.
  bool batchHasContent_ = false;
  bool translationCancelled_ = false;
};

}  // namespace qv
