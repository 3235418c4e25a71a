/*
 * Covers the whole screen with the timer's box and later brings back what was there; both steps
 * use the desktop window number, so each open needs its close.
 */
#include "command/timer_screen.h"

#include "screen/video_kit.h"
#include "screen/window_numbers.h"
#include "screen/windows.h"

namespace qv {

namespace {

constexpr int boxColumn = 27;
constexpr int boxTop = 18;
// The box's inside is columns 28 to 53, so a 24-character text at 29 leaves one blank on either
// side.
constexpr int textColumn = 29;
constexpr std::uint8_t boxAttribute = 0x87;  // light grey on black, blinking
constexpr std::uint8_t blink = 0x80;

// Code page 437: ┌ ─ ┐ │ ├ ┤ └ ┘, 26 columns inside.
const std::string boxLines[] = {
    "\xDA" + std::string(26, '\xC4') + "\xBF", "\xB3" + std::string(26, ' ') + "\xB3",
    "\xC3" + std::string(26, '\xC4') + "\xB4", "\xB3" + std::string(26, ' ') + "\xB3",
    "\xC0" + std::string(26, '\xC4') + "\xD9",
};
constexpr const char* activatedText = "Command Timer Activated!";

}  // namespace

void TimerScreen::open(const std::string& startText) {
  windows_.defineWindow(window::desktop, window::desktop, 1, 1, 80, 25);
  // Must precede the clearing, or a blank screen would be saved.
  windows_.saveUnder(window::desktop);
  video_.setFullWindow();
  video_.setTextColours(7, 0);
  video_.clearWindow();

  int row = boxTop;
  for (const std::string& line : boxLines) video_.writeAt(boxColumn, row++, boxAttribute, line);
  // The texts take their colours from the blanker's colour set, on black.
  const ColourSet& colours = windows_.colourSetOfWindow(window::blankerText);
  // Drawn after the box, whose blank rows 19 and 21 would overwrite the texts. Foreground 14, for
  // example, gives 0x8E.
  video_.writeAt(textColumn, boxTop + 1, static_cast<std::uint8_t>(colours.accentFore + blink), activatedText);
  video_.writeAt(textColumn, boxTop + 3, static_cast<std::uint8_t>(colours.noticeFore + blink), startText);
}

void TimerScreen::close() { windows_.closeWindow(window::desktop); }

}  // namespace qv
