/*
 * Lets the user browse pages and levels and pick one. selectPage works directly on the shared
 * location, so the page on the screen follows each key, and it keeps the starting level and page
 * only to undo the browsing on Esc. While browsing, only page and box data are loaded; the options
 * follow once, on the way out, where every ending meets.
 */
#include "shell/page_selection.h"

#include <algorithm>

#include "screen/window_numbers.h"
#include "text/text_helpers.h"
#include "settings/settings_tables.h"
#include "shell/subsystems.h"

namespace qv {

namespace {

constexpr int maxLevel = 99;
constexpr std::uint32_t freshKeyPause = 20;
constexpr const char* helpKey = "SEL03";
// The page number beside the mode label, in the label's colour set.
constexpr int pageNumberColumn = 68;
constexpr int labelColourSet = 14;

}  // namespace

// A setting of 0 gives 1 and one of 150 gives 99, so callers can step and wrap levels without
// testing the setting themselves.
int highestMenuLevel(const SettingsTables& settings) { return std::clamp<int>(settings.numeric(3), 1, maxLevel); }

PageSelection::PageSelection(Subsystems& subsystems) : s_(subsystems) {}

// Help can be called in the middle of browsing, so the label and help line of the selection are
// put back afterwards.
void PageSelection::help() {
  const ColourSet& c = s_.kit.settings().colourSet(labelColourSet);
  s_.kit.video().writeAt(pageNumberColumn, 1, VideoKit::makeAttr(c.accentFore, c.accentBack),
                         " " + IntToStr(s_.state.location.page) + " ");
  MainScreen& screen = s_.kit.mainScreen();
  screen.showModeLabel(modelabel::help);
  s_.showHelpTopic(helpKey);
  screen.showModeLabel(modelabel::select);
  screen.showHelpLine(helpline::escape);
}

// The caller has already set the new level. Its pages are loaded before the column is drawn, and
// the old column's window is closed first; the page number stays the same across levels.
void PageSelection::showLevel() {
  s_.input.keyClick();
  s_.files.loadPages(s_.state.location.level);
  s_.files.loadBoxes(s_.state.location.level, s_.state.location.page);
  s_.kit.windows().closeWindow(window::pageSelection);
  s_.display.drawPageSelectionColumn();
  s_.display.drawPage(false);
}

std::uint8_t PageSelection::selectPage() {
  const std::uint8_t savedLevel = s_.state.location.level;
  const std::uint8_t savedPage = s_.state.location.page;
  const int highest = highestMenuLevel(s_.kit.settings());

  for (bool done = false; !done;) {
    s_.input.flushKeyboard();
    s_.machine.clock.pause(freshKeyPause);
    const std::uint8_t code = menuevent::upperCased(s_.input.readEvent());
    const bool up = code == scan::up || code == event::mouseUp;
    const bool down = code == scan::down || code == event::mouseDown;
    if (code == scan::f1) {
      help();
    } else if ((up && s_.state.location.page > 1) || (down && s_.state.location.page < pagesPerLevel)) {
      s_.input.keyClick();
      // The old button must be redrawn before the page number changes. Unlike the level step in
      // nextPage there is no wrap: Up on page 1 and Down on the last page do nothing.
      s_.display.drawPageButton(s_.state.location.page, false);
      s_.state.location.page = static_cast<std::uint8_t>(s_.state.location.page + (up ? -1 : 1));
      s_.display.drawPageButton(s_.state.location.page, true);
      s_.files.loadBoxes(s_.state.location.level, s_.state.location.page);
      s_.display.drawPage(false);
    } else if (code == scan::home) {
      if (s_.state.location.level > 1) {
        s_.state.location.level = 1;
        showLevel();
      }
    } else if (code == scan::pgDn) {
      s_.state.location.level = static_cast<std::uint8_t>(s_.state.location.level > 1 && s_.state.location.level <= highest ? s_.state.location.level - 1 : 1);
      showLevel();
    } else if (code == scan::pgUp) {
      // With a highest level of 5, PgUp leads from 4 to 5 and from 5 to 99; PgDn from 99, being
      // above the highest, leads to 1.
      s_.state.location.level = static_cast<std::uint8_t>(s_.state.location.level < highest ? s_.state.location.level + 1 : maxLevel);
      showLevel();
    } else if (code == key::enter) {
      done = true;
    } else if (code == event::leftButton) {
      // A click on a page button picks that page; anywhere else nothing.
      if (const int page = s_.display.pageButtonAt(s_.input.lastMouseColumn(), s_.input.lastMouseRow())) {
        s_.state.location.page = static_cast<std::uint8_t>(page);
        done = true;
      }
    } else if (code == key::esc || code == event::rightButton) {
      // Only the numbers go back here; the tables still hold the page last browsed until the
      // loading below.
      s_.state.location.level = savedLevel;
      s_.state.location.page = savedPage;
      done = true;
    }
  }

  // Needed after Esc as well as after a choice, since browsing replaced the page and box tables
  // and left the options unread.
  s_.kit.windows().closeWindow(window::pageSelection);
  s_.files.loadPages(s_.state.location.level);
  s_.files.loadBoxes(s_.state.location.level, s_.state.location.page);
  s_.files.loadOptions(s_.state.location.level, s_.state.location.page);
  s_.display.redrawMenu();
  return s_.state.location.page;
}

}  // namespace qv
