#pragma once
#include <functional>
#include <string>

#include "command/translation_state.h"

namespace qv {

class AuditLog;
class BatchFile;
class Clock;
class CommandLineTable;
class KeyboardInput;
class MenuFiles;
struct MenuTables;
class Messages;
class NumberFieldEditor;
class Programs;
class PromptWindow;
class ScreenKit;
class TextFieldEditor;
class VideoBios;
struct ShellState;

// After a line: go on with the next, or end the translation here.
enum class LineFlow { next, end };

// The unit of one family of codes. The interpreter hands it every code line
// whose code the code table gives to that family.
class CodeFamilyUnit {
 public:
  virtual ~CodeFamilyUnit() = default;
  // `line` is entry `translation.currentLine` of the line table, `code` its
  // code letter upper-cased.
  virtual LineFlow processLine(char code, const std::string& line, TranslationState& translation) = 0;
  // Before the first line of every translation.
  virtual void startTranslation() {}
  // Whether the unit waits for a time of its own (the command timer does), when
  // the screen blanker must keep away.
  virtual bool armed() const { return false; }
};

// Everything the codes of the language may touch, as the wiring hands it to
// the interpreter.
struct CommandParts {
  MenuFiles& files;
  MenuTables& tables;
  ShellState& state;
  BatchFile& batch;
  Programs& programs;
  Clock& clock;
  ScreenKit& kit;
  VideoBios& bios;
  KeyboardInput& input;
  Messages& messages;
  TextFieldEditor& fields;
  NumberFieldEditor& numbers;
  // Draws the main screen, the current user and the menu page again after a
  // colour changed.
  std::function<void()> repaintScreen;
  AuditLog& audit;
};

// What a family's unit is built from: the parts of the wiring, and the line
// table and prompt window that the interpreter keeps. Each unit takes from
// them what it uses.
struct CodeUnitParts {
  const CommandParts& system;
  CommandLineTable& lines;
  PromptWindow& promptWindow;
};

}  // namespace qv
