#pragma once
#include <functional>
#include <string>

#include "command/code_family_unit.h"
#include "platform/audit_log.h"

namespace qv {

class Messages;
class PromptWindow;
class ScreenKit;
class VideoBios;

// [V] changes one of the system's own settings (a switch, a numeric setting,
// a colour, a palette register, a string), mostly from a variable a prompt
// has just filled, and writes the settings file at once. Such a line leaves
// nothing for the launcher, so an option of settings codes returns to the menus.
// Each change is put in the audit record, the setting with its old and new value.
class SettingsCodes : public CodeFamilyUnit {
 public:
  // `repaintScreen` draws the main screen, the current user and the menu page
  // again, so that a new colour shows at once.
  SettingsCodes(ScreenKit& kit, VideoBios& bios, Messages& messages, PromptWindow& promptWindow,
                std::function<void()> repaintScreen, AuditLog& audit = AuditLog::none())
      : kit_(kit),
        bios_(bios),
        messages_(messages),
        promptWindow_(promptWindow),
        repaintScreen_(std::move(repaintScreen)),
        audit_(audit) {}

  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;

 private:
  enum class Change { made, ignored };
  // What a change made: the setting's name in the record, and its values.
  struct Made {
    std::string setting;
    std::string oldValue;
    std::string newValue;
  };
  Change toggleSwitch(const std::string& line, Made& made);
  Change setNumeric(const std::string& line, const TranslationState& translation, Made& made);
  Change setColour(const std::string& line, const TranslationState& translation, Made& made);
  Change setPalette(const std::string& line, const TranslationState& translation, Made& made);
  Change setString(const std::string& line, const TranslationState& translation, Made& made);

  ScreenKit& kit_;
  VideoBios& bios_;
  Messages& messages_;
  PromptWindow& promptWindow_;
  std::function<void()> repaintScreen_;
  AuditLog& audit_;
};

}  // namespace qv
