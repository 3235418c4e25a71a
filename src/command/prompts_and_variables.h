#pragma once
#include <string>

#include "command/code_family_unit.h"

namespace qv {

class Clock;
class KeyboardInput;
class NumberFieldEditor;
class SettingsTables;
class TextFieldEditor;
class VideoKit;
class Windows;

// The codes that talk to the user while a command string is translated, in
// the prompt window: [W] opens it fresh, [?] asks for a variable, [!] shows a
// line, [P] waits for a key, [D] pauses; [%] stores a variable of the menu's
// author. None of them writes to the batch.
class PromptsAndVariables : public CodeFamilyUnit {
 public:
  // The prompt window's corners (frame, shadow included).
  static constexpr int left = 8, top = 7, right = 74, bottom = 19;
  inline static const std::string helpKey = "XXXXX";

  PromptsAndVariables(Windows& windows, VideoKit& video, const SettingsTables& settings, KeyboardInput& input,
                      Clock& clock, TextFieldEditor& fields, NumberFieldEditor& numbers)
      : windows_(windows),
        video_(video),
        settings_(settings),
        input_(input),
        clock_(clock),
        fields_(fields),
        numbers_(numbers) {}

  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;
  // The end of a translation: the screen under the prompt window comes back.
  void closePromptWindow();

 private:
  void ask(const std::string& line, TranslationState& translation);
  void show(const std::string& line, TranslationState& translation);
  void freshWindow(TranslationState& translation);
  void waitForKey();
  void definePromptWindow();
  // Past `lastRow`, or wrapped to 0: a moment to read what is there, then an
  // empty window from row 1.
  void wrapPast(int lastRow, TranslationState& translation);
  void writeInside(int row, std::uint8_t attribute, const std::string& text);

  Windows& windows_;
  VideoKit& video_;
  const SettingsTables& settings_;
  KeyboardInput& input_;
  Clock& clock_;
  TextFieldEditor& fields_;
  NumberFieldEditor& numbers_;
  // Only a window this unit opened is closed, so the screen under another
  // user of the window number is never put back by mistake.
  bool windowOpen_ = false;
};

}  // namespace qv
