#include "shell/page_selection.h"

#include <algorithm>

#include "menu/menu_display.h"
#include "menu/menu_files.h"
#include "platform/clock.h"
#include "screen/keyboard_input.h"
#include "screen/screen_kit.h"
#include "screen/window_numbers.h"
#include "session/shell_state.h"
#include "settings/settings_tables.h"
#include "text/text_helpers.h"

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

void PageSelection::help() {
  const ColourSet& c = m_.kit.settings().colourSet(labelColourSet);
  m_.kit.video().writeAt(pageNumberColumn, 1, VideoKit::makeAttr(c.accentFore, c.accentBack),
                         " " + intToStr(m_.state.location.page) + " ");
  MainScreen& screen = m_.kit.mainScreen();
  screen.showModeLabel(modelabel::help);
  help_(helpKey);
  screen.showModeLabel(modelabel::select);
  screen.showHelpLine(helpline::escape);
}

void PageSelection::showLevel() {
  m_.input.keyClick();
  m_.files.loadPages(m_.state.location.level);
  m_.files.loadBoxes(m_.state.location.level, m_.state.location.page);
  m_.kit.windows().closeWindow(window::pageSelection);
  m_.display.drawPageSelectionColumn();
  m_.display.drawPage(false);
}

std::uint8_t PageSelection::selectPage() {
  MenuLocation& l = m_.state.location;
  const std::uint8_t savedLevel = l.level;
  const std::uint8_t savedPage = l.page;
  const int highest = highestMenuLevel(m_.kit.settings());

  for (bool done = false; !done;) {
    m_.input.flushKeyboard();
    m_.clock.pause(freshKeyPause);
    const std::uint8_t code = menuevent::upperCased(m_.input.readEvent());
    const bool up = code == scan::up || code == event::mouseUp;
    const bool down = code == scan::down || code == event::mouseDown;
    if (code == scan::f1) {
      help();
    } else if ((up && l.page > 1) || (down && l.page < pagesPerLevel)) {
      m_.input.keyClick();
      m_.display.drawPageButton(l.page, false);
      l.page = static_cast<std::uint8_t>(l.page + (up ? -1 : 1));
      m_.display.drawPageButton(l.page, true);
      m_.files.loadBoxes(l.level, l.page);
      m_.display.drawPage(false);
    } else if (code == scan::home) {
      if (l.level > 1) {
        l.level = 1;
        showLevel();
      }
    } else if (code == scan::pgDn) {
      l.level = static_cast<std::uint8_t>(l.level > 1 && l.level <= highest ? l.level - 1 : 1);
      showLevel();
    } else if (code == scan::pgUp) {
      l.level = static_cast<std::uint8_t>(l.level < highest ? l.level + 1 : maxLevel);
      showLevel();
    } else if (code == key::enter) {
      done = true;
    } else if (code == event::leftButton) {
      // A click on a page button picks that page; anywhere else nothing.
      if (const int page = m_.display.pageButtonAt(m_.input.lastMouseColumn(), m_.input.lastMouseRow())) {
        l.page = static_cast<std::uint8_t>(page);
        done = true;
      }
    } else if (code == key::esc || code == event::rightButton) {
      l.level = savedLevel;
      l.page = savedPage;
      done = true;
    }
  }

  m_.kit.windows().closeWindow(window::pageSelection);
  m_.files.loadPages(l.level);
  m_.files.loadBoxes(l.level, l.page);
  m_.files.loadOptions(l.level, l.page);
  m_.display.redrawMenu();
  return l.page;
}

}  // namespace qv
