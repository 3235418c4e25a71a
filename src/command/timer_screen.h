#pragma once
#include <string>

namespace qv {

class VideoKit;
class Windows;

// The screen a command timer waits on: black, with a blinking box that says
// the timer is on and when it starts.
class TimerScreen {
 public:
  TimerScreen(Windows& windows, VideoKit& video) : windows_(windows), video_(video) {}

  // Saves the whole screen and shows the box with `startText` ("Start: ...").
  void open(const std::string& startText);
  // The screen as it was.
  void close();

 private:
  Windows& windows_;
  VideoKit& video_;
};

}  // namespace qv
