/*
 * Shows a running clock and calendar date in a window until F9 is pressed. The current list window
 * is closed first, then the fixed parts are drawn once: a divider and two titles. After that a
 * loop repaints both texts and sleeps until the second turns or a key arrives. The list window is
 * not opened again here; that is left to the caller.
 */
#include "shell/time_screen.h"

#include <string>

#include "screen/keyboard_input.h"
#include "screen/main_screen.h"
#include "screen/video_kit.h"
#include "screen/window_numbers.h"
#include "screen/windows.h"
#include "settings/settings_tables.h"
#include "shell/date_time.h"

namespace qv {

namespace {

// The divider stands between the time, written from column 47, and the date, from column 61.
constexpr int dividerColumn = 59;
constexpr int frameTop = 20;
// The second code of F9, which follows a 0.
constexpr std::uint8_t f9 = 67;

constexpr const char* timeTitle = " Time ";
constexpr const char* dateTitle = " Date ";

}  // namespace

TimeScreen::TimeScreen(DateTime& dateTime, KeyboardInput& input, const SettingsTables& settings, VideoKit& video,
                       Windows& windows, MainScreen& mainScreen, std::function<void()> closeListWindow)
    : dateTime_(dateTime),
      input_(input),
      settings_(settings),
      video_(video),
      windows_(windows),
      mainScreen_(mainScreen),
      closeListWindow_(std::move(closeListWindow)) {}

void TimeScreen::showTimeScreen() {
  mainScreen_.showHelpLine(7);
  if (closeListWindow_) closeListWindow_();
  windows_.openWindow(window::timeScreen);

  const ColourSet& colours = settings_.colourSet(window::timeScreen);
  const FrameStyle& style = frameStyle(windows_.colourSetOfWindow(window::timeScreen).frameStyle);
  const std::uint8_t frame = VideoKit::makeAttr(colours.frameFore, colours.frameBack);
  // The two T pieces lie on the window's top and bottom border and join the divider to the frame;
  // the row between them holds the texts.
  video_.writeAt(dividerColumn, frameTop, frame, std::string(1, style.topT));
  video_.writeAt(dividerColumn, frameTop + 1, frame, std::string(1, style.vertical));
  video_.writeAt(dividerColumn, frameTop + 2, frame, std::string(1, style.bottomT));

  const std::uint8_t bar = VideoKit::makeAttr(colours.barFore, colours.barBack);
  video_.writeAt(46, frameTop, bar, timeTitle);
  video_.writeAt(60, frameTop, bar, dateTitle);

  const std::uint8_t shown = VideoKit::makeAttr(colours.accentFore, colours.bodyBack);
  for (;;) {
    ClockDate d = dateTime_.getClockDate();
    ClockTime t = dateTime_.getClockTime();
    video_.writeAt(61, frameTop + 1, shown, dateTime_.formatDate(d.century, d.year, d.month, d.day, d.weekday));
    video_.writeAt(47, frameTop + 1, shown, formatTime(t.hour, t.minute, t.second, t.hundredths));
    // Asleep until the next second, unless a key comes first.
    if (!input_.keyWaiting()) {
      // The rest of the current second in milliseconds: at 37 hundredths it waits 630, so the
      // display changes with the clock and does not drift.
      input_.waitForKey(Deadline::in(static_cast<std::uint32_t>(1000 - t.hundredths * 10)));
      continue;
    }
    // Only the F9 key ends it; a plain "C" has the same code but no 0 before it.
    if (input_.readKey() == 0 && input_.readKey() == f9) break;
  }

  windows_.closeWindow(window::timeScreen);
  mainScreen_.showHelpLine(1);
}

}  // namespace qv
