#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "fields/field.h"

namespace qv {

class Clock;
class KeyboardInput;
class MainScreen;
class SettingsTables;
class VideoKit;

// Numbers are typed as into a pocket calculator: digits enter at the right of
// an integer (part) and push what is there to the left; a fraction part takes
// digits from the left after the point. A field or part left without typing
// keeps the value it had.
class NumberFieldEditor {
 public:
  NumberFieldEditor(VideoKit& video, const SettingsTables& settings, MainScreen& mainScreen, KeyboardInput& input,
                    Clock& clock, ShowHelpTopic help);

  // `field.column` is the field's last column.
  void editIntegerField(std::int16_t& number, const Field& field);
  // `field.column` is the column of the point, `field.width` the width of the
  // integer part left of it, `field.fracWidth` that of the fraction right of it.
  void editDecimalField(double& number, const Field& field);

  // The cores, in the given editing colour; each yields its text (empty when
  // nothing was typed) and returns the key that ended it (the scan code for an
  // extended key). `decimalPart` marks the integer part of a decimal field.
  std::uint8_t runIntegerEditor(std::string& text, int lastColumn, int row, int width, std::uint8_t editing,
                                std::string_view helpKey, bool decimalPart = false);
  std::uint8_t runFractionEditor(std::string& text, int pointColumn, int row, int width, std::uint8_t editing,
                                 std::string_view helpKey);

 private:
  struct Key {
    std::uint8_t code;
    bool extended;
  };
  // One key, with the scan code read after a 0; F1 shows the help topic.
  Key readKey(std::string_view helpKey);

  VideoKit& video_;
  const SettingsTables& settings_;
  MainScreen& mainScreen_;
  KeyboardInput& input_;
  Clock& clock_;
  ShowHelpTopic help_;
};

}  // namespace qv
