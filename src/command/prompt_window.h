#pragma once

namespace qv {

class Windows;

// The window the command language talks to the user in while a command string
// is translated. The prompts open it; it closes at the end of the translation,
// and before the settings codes draw a new colour. Only a window opened here
// is closed, so the screen under another user of the window number is never
// put back by mistake.
class PromptWindow {
 public:
  // Its corners (frame, shadow included).
  static constexpr int left = 8, top = 7, right = 74, bottom = 19;

  explicit PromptWindow(Windows& windows) : windows_(windows) {}

  // The window's place in the table, which another user of its number may
  // have changed since it was last open.
  void define();
  void open();
  void close();

 private:
  Windows& windows_;
  bool open_ = false;
};

}  // namespace qv
