#include "shell/page_selection.h"

#include <algorithm>

#include "menu/menu_display.h"
#include "menu/menu_files.h"
#include "platform/clock.h"
#include "screen/keyboard_input.h"
#include "screen/window_numbers.h"
#include "screen/windows.h"
#include "settings/settings_tables.h"

namespace qv {

namespace {

constexpr int maxLevel = 99;
constexpr std::uint32_t freshKeyPause = 20;

}  // namespace

int highestMenuLevel(const SettingsTables& settings) { return std::clamp<int>(settings.numeric(3), 1, maxLevel); }

PageSelection::PageSelection(MenuLocation& location, MenuFiles& files, MenuDisplay& display, Windows& windows,
                             KeyboardInput& input, Clock& clock, const SettingsTables& settings)
    : location_(location),
      files_(files),
      display_(display),
      windows_(windows),
      input_(input),
      clock_(clock),
      settings_(settings) {}

void PageSelection::showLevel() {
  input_.keyClick();
  files_.loadPages(location_.level);
  files_.loadBoxes(location_.level, location_.page);
  windows_.closeWindow(window::pageSelection);
  display_.drawPageSelectionColumn();
  display_.drawPage(false);
}

std::uint8_t PageSelection::selectPage() {
  const std::uint8_t savedLevel = location_.level;
  const std::uint8_t savedPage = location_.page;
  const int highest = highestMenuLevel(settings_);

  for (bool done = false; !done;) {
    input_.flushKeyboard();
    clock_.pause(freshKeyPause);
    const std::uint8_t code = menuevent::upperCased(input_.readEvent());
    const bool up = code == scan::up || code == event::mouseUp;
    const bool down = code == scan::down || code == event::mouseDown;
    if ((up && location_.page > 1) || (down && location_.page < pagesPerLevel)) {
      input_.keyClick();
      display_.drawPageButton(location_.page, false);
      location_.page = static_cast<std::uint8_t>(location_.page + (up ? -1 : 1));
      display_.drawPageButton(location_.page, true);
      files_.loadBoxes(location_.level, location_.page);
      display_.drawPage(false);
    } else if (code == scan::home) {
      if (location_.level > 1) {
        location_.level = 1;
        showLevel();
      }
    } else if (code == scan::pgDn) {
      location_.level = static_cast<std::uint8_t>(location_.level > 1 && location_.level <= highest ? location_.level - 1 : 1);
      showLevel();
    } else if (code == scan::pgUp) {
      location_.level = static_cast<std::uint8_t>(location_.level < highest ? location_.level + 1 : maxLevel);
      showLevel();
    } else if (code == key::enter || code == event::leftButton) {
      done = true;
    } else if (code == key::esc || code == event::rightButton) {
      location_.level = savedLevel;
      location_.page = savedPage;
      done = true;
    }
  }

  windows_.closeWindow(window::pageSelection);
  files_.loadPages(location_.level);
  files_.loadBoxes(location_.level, location_.page);
  files_.loadOptions(location_.level, location_.page);
  display_.redrawMenu();
  return location_.page;
}

}  // namespace qv
