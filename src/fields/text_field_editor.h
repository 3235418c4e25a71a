#pragma once
#include <cstdint>
#include <string>

#include "fields/help_viewer.h"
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

  // `helpFileName` is read at each F1, so it may be set after the editor is built.
  TextFieldEditor(VideoKit& video, const SettingsTables& settings, MainScreen& mainScreen, KeyboardInput& input,
                  HelpViewer& help, const std::string& helpFileName);
  // The name is kept by reference: a temporary would be gone by the first F1.
  TextFieldEditor(VideoKit&, const SettingsTables&, MainScreen&, KeyboardInput&, HelpViewer&, const std::string&&) = delete;

  // Edits `value` in a field of `width` at (`column`, `row`) in the colours of
  // colour set `window`; `value` comes back without trailing blanks. A masked
  // field never draws the characters of the value.
  void editTextField(std::string& value, std::uint8_t masked, std::uint8_t column, std::uint8_t row, std::uint8_t window,
                     std::uint8_t width, std::uint8_t caseMode, const std::string& helpKey);

  // The core loop, in the given editing colours; returns the key that ended it
  // (the scan code for an extended key).
  std::uint8_t runLineEditor(std::string& value, std::uint8_t masked, std::uint8_t column, std::uint8_t row,
                             std::uint8_t editFore, std::uint8_t editBack, std::uint8_t width, std::uint8_t caseMode,
                             const std::string& helpKey);

 private:
  VideoKit& video_;
  const SettingsTables& settings_;
  MainScreen& mainScreen_;
  KeyboardInput& input_;
  HelpViewer& help_;
  const std::string& helpFileName_;
};

}  // namespace qv
