#pragma once
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace qv {

class KeyboardInput;
class SettingsTables;
class VideoKit;
class Windows;

// The three fixed ways the system talks to the user: a numbered message that
// goes away by itself, a numbered yes/no question, and the fatal file error.
class Messages {
 public:
  Messages(Clock& clock, const SettingsTables& settings, VideoKit& video, Windows& windows, KeyboardInput& input);

  void showMessage(int number);
  bool askYesNo(int number, const std::string& name);
  // Ends the run: throws RunEnded{0}.
  [[noreturn]] void fatalFileError(int number);

  // The texts by number; a number outside the tables gives an empty text.
  static std::string messageText(int number);
  static std::string questionText(int number, const std::string& name);
  static std::string fatalErrorText(int number);

 private:
  Clock& clock_;
  const SettingsTables& settings_;
  VideoKit& video_;
  Windows& windows_;
  KeyboardInput& input_;
};

}  // namespace qv
