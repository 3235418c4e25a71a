#pragma once
#include <string>

#include "command/code_family_unit.h"
#include "command/prompt_window.h"

namespace qv {

class Clock;
class KeyboardInput;
class NumberFieldEditor;
class SettingsTables;
class TextFieldEditor;
class VideoKit;

// The codes that talk to the user while a command string is translated, in
// the prompt window: [W] opens it fresh, [?] asks for a variable, [!] shows a
// line, [P] waits for a key, [D] pauses; [%] stores a variable of the menu's
// author. None of them writes to the batch.
class PromptsAndVariables : public CodeFamilyUnit {
 public:
  inline static const std::string helpKey = "XXXXX";

  PromptsAndVariables(PromptWindow& window, VideoKit& video, const SettingsTables& settings, KeyboardInput& input,
                      Clock& clock, TextFieldEditor& fields, NumberFieldEditor& numbers)
      : window_(window),
        video_(video),
        settings_(settings),
        input_(input),
        clock_(clock),
        fields_(fields),
        numbers_(numbers) {}

  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;

 private:
  void ask(const std::string& line, TranslationState& translation);
  void show(const std::string& line, TranslationState& translation);
  void freshWindow(TranslationState& translation);
  void waitForKey();
  // Past `lastRow`, or wrapped to 0: a moment to read what is there, then an
  // empty window from row 1.
  void wrapPast(int lastRow, TranslationState& translation);
  void writeInside(int row, std::uint8_t attribute, const std::string& text);

  PromptWindow& window_;
  VideoKit& video_;
  const SettingsTables& settings_;
  KeyboardInput& input_;
  Clock& clock_;
  TextFieldEditor& fields_;
  NumberFieldEditor& numbers_;
};

}  // namespace qv
