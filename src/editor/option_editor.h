#pragma once

#include "command/command_line_table.h"

namespace qv {

class Clock;
class CommandLineEditor;
class Messages;
class NumberFieldEditor;
class ScreenKit;
class TextFieldEditor;
struct MenuTables;
struct ShellState;

// The screen where an administrator writes what the option at the current
// location shows and does: the page's title and button text, the box's pad
// text, the option's texts, security level and access code, and its command
// string as lines in the command window.
class OptionEditor {
 public:
  OptionEditor(MenuTables& tables, ShellState& state, ScreenKit& kit, Messages& messages, TextFieldEditor& fields,
               NumberFieldEditor& numbers, Clock& clock, CommandLineEditor& commandLines);

  // Edits the tables in memory only; the caller saves them. Each field is
  // stored as it is left; the command string only once the data are confirmed.
  void editOption();

 private:
  void drawScreen();
  void editFields();
  // The page's title on row 1, as the menus show it.
  void drawPageTitle();

  MenuTables& tables_;
  ShellState& state_;
  ScreenKit& kit_;
  Messages& messages_;
  TextFieldEditor& fields_;
  NumberFieldEditor& numbers_;
  Clock& clock_;
  CommandLineEditor& commandLines_;
  CommandLineTable lines_;
  int left_ = 0, top_ = 0;  // the editor window's left column and top row
};

}  // namespace qv
