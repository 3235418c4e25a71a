#pragma once
#include <functional>

namespace qv {

class DateTime;
class KeyboardInput;
class MainScreen;
class SettingsTables;
class VideoKit;
class Windows;

// The F9 screen: the running time and date in window 12 until F9 again.
class TimeScreen {
 public:
  // `closeListWindow` closes the current box's list window, which the time
  // screen replaces while it is up.
  TimeScreen(DateTime& dateTime, KeyboardInput& input, const SettingsTables& settings, VideoKit& video,
             Windows& windows, MainScreen& mainScreen, std::function<void()> closeListWindow);

  void showTimeScreen();

 private:
  DateTime& dateTime_;
  KeyboardInput& input_;
  const SettingsTables& settings_;
  VideoKit& video_;
  Windows& windows_;
  MainScreen& mainScreen_;
  std::function<void()> closeListWindow_;
};

}  // namespace qv
