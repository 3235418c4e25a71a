#pragma once
#include <cstdint>
#include <string>

#include "fields/field.h"
#include "platform/key_codes.h"

namespace qv {

class KeyboardInput;
class MainScreen;
class SettingsTables;
class VideoKit;

// The one-row text field every typed line of the system goes through.
class TextFieldEditor {
 public:
  static constexpr std::size_t valueLimit = 80;
  static constexpr char maskChar = '\xFE';  // "■"

  TextFieldEditor(VideoKit& video, const SettingsTables& settings, MainScreen& mainScreen, KeyboardInput& input,
                  ShowHelpTopic help);

  // Edits `value` in the field, in the colours of the field's window; `value`
  // comes back without trailing blanks. A masked field never draws the
  // characters of the value.
  void editTextField(std::string& value, const Field& field);

  // The core loop, in the given editing colours instead of the window's;
  // returns the key that ended it (the scan code for an extended key).
  std::uint8_t runLineEditor(std::string& value, const Field& field, std::uint8_t editFore, std::uint8_t editBack);

 private:
  VideoKit& video_;
  const SettingsTables& settings_;
  MainScreen& mainScreen_;
  KeyboardInput& input_;
  ShowHelpTopic help_;
};

}  // namespace qv
