#pragma once
#include <string>

#include "command/code_family_unit.h"
#include "command/command_line_table.h"
#include "menu/menu_files.h"
#include "menu/menu_tables.h"

namespace qv {

// The codes that grow the line table behind the current line: [M] repeats the
// lines after it, [I] inserts the commands of another option.
class RepeatAndInclude : public CodeFamilyUnit {
 public:
  RepeatAndInclude(CommandLineTable& lines, MenuFiles& files, MenuTables& tables)
      : lines_(lines), files_(files), tables_(tables) {}

  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;

 private:
  void repeat(const std::string& line, int n);
  void include(const std::string& line, int n);

  CommandLineTable& lines_;
  MenuFiles& files_;
  MenuTables& tables_;
};

}  // namespace qv
