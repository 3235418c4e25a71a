/*
 * Blanks the screen and shows a text that moves down a row at each step. startBlanker saves the
 * picture and the caret, then loops until a key is waiting. It does not read that key and leaves
 * the screen blanked with blanking() true, so stopBlanker must follow to put everything back.
 */
#include "screen/screen_blanker.h"

#include <algorithm>
#include <string>

#include "screen/video_kit.h"
#include "screen/window_numbers.h"
#include "screen/windows.h"
#include "settings/settings_tables.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr std::uint32_t lastStep = 65000;
// A setting of 5 gives 5 x 980 = 4900 milliseconds per step.
constexpr int stepPauses = 980;  // one-millisecond pauses per unit of setting 2

}  // namespace

ScreenBlanker::ScreenBlanker(Keyboard& keyboard, Clock& clock, SettingsTables& settings, VideoKit& video,
                             Windows& windows)
    : keyboard_(keyboard), clock_(clock), settings_(settings), video_(video), windows_(windows) {}

void ScreenBlanker::startBlanker() {
  settings_.setSwitch(3, false);
  settings_.setSwitch(4, false);
  windows_.defineWindow(window::desktop, window::desktop, 1, 1, 80, 25);
  windows_.saveUnder(window::desktop);
  // Taken before the cursor is hidden; afterwards it would record a hidden one.
  caret_ = video_.caret();
  video_.showCursor(false);
  video_.resetScreen();
  blanking_ = true;

  // A message that leaves no room to centre it starts at the left edge and is
  // cut at the right one.
  std::string text = settings_.string(1);
  const int length = static_cast<int>(text.size());
  // A text of 20 characters starts at column 30; one of 80 or more starts at column 1.
  const int column = std::max(1, (80 - length) / 2);
  text = head(text, static_cast<std::size_t>(81 - column));
  const std::uint8_t attribute = VideoKit::makeAttr(windows_.colourSetOfWindow(window::blankerText).accentFore, 0);
  const int pauses = std::max(0, static_cast<int>(settings_.numeric(2))) * stepPauses;

  std::uint32_t step = 0;
  for (;;) {
    ++step;
    if (keyboard_.keyWaiting()) break;
    video_.resetScreen();
    clock_.pause(20);
    // Rows run from 5 to 22: step 1 gives 6, step 17 gives 22 and step 18 starts again at 5.
    video_.writeAt(column, static_cast<int>(step % 18) + 5, attribute, text);
    if (keyboard_.waitForKey(Deadline::in(static_cast<std::uint32_t>(pauses)), clock_)) return;
    if (step > lastStep) break;
  }
  // When the steps run out without a key, the text stays on row 12 with the blink bit set.
  if (step > lastStep) video_.writeAt(column, 12, static_cast<std::uint8_t>(attribute | 0x80), text);
}

void ScreenBlanker::stopBlanker() {
  windows_.closeWindow(window::desktop);
  video_.restoreCaret(caret_);
  blanking_ = false;
}

}  // namespace qv
