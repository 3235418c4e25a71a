#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "screen/video_kit.h"

namespace qv {

class SettingsTables;
class Windows;

// Hides the screen after the idle delay and moves string 1 down it until a key
// is pressed; the next reader call puts the screen back.
class ScreenBlanker {
 public:
  ScreenBlanker(Keyboard& keyboard, Clock& clock, SettingsTables& settings, VideoKit& video, Windows& windows);

  void startBlanker();
  void stopBlanker();
  bool blanking() const { return blanking_; }

 private:
  Keyboard& keyboard_;
  Clock& clock_;
  SettingsTables& settings_;
  VideoKit& video_;
  Windows& windows_;
  bool blanking_ = false;
  VideoKit::Caret caret_;  // of the field that was editing, if any
};

}  // namespace qv
