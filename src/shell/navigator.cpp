#include "shell/navigator.h"

#include <string>

#include "menu/menu_display.h"
#include "menu/menu_files.h"
#include "menu/menu_tables.h"
#include "platform/clock.h"
#include "screen/keyboard_input.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "screen/window_numbers.h"
#include "session/shell_state.h"
#include "settings/settings_tables.h"
#include "shell/function_keys.h"
#include "shell/page_selection.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

// What a refusal names in the record.
struct Texts {
  const char* pageUp = "PgUp";
  const char* pageDown = "PgDn";
  const char* leave = "leave";
};
constexpr Texts texts{};

constexpr int informativeRow = 23;
constexpr std::uint16_t navigatorColumnStep = 4;
constexpr std::uint32_t freshKeyPause = 20;

}  // namespace

Navigator::Navigator(MenuParts menu, Messages& messages, FunctionKeys& functionKeys)
    : m_(menu), messages_(messages), functionKeys_(functionKeys) {
  m_.logon.setNavigatorPage(*this);
}

void Navigator::drawMenuPage() { m_.display.drawPage(true); }

void Navigator::openBoxList() { m_.display.openBox(m_.state.location.box); }

void Navigator::redrawMenu() { m_.display.redrawMenu(); }

std::int16_t Navigator::runNavigator() {
  m_.input.setMouseColumnStep(navigatorColumnStep);
  choiceMade_ = false;
  choiceResult_ = 0;
  while (!choiceMade_) {
    m_.input.flushKeyboard();
    m_.clock.pause(freshKeyPause);
    if (!m_.display.currentBoxHasOptions()) {
      const ColourSet& c = m_.kit.windows().colourSetOfWindow(window::desktop);
      m_.kit.video().writeAt(1, informativeRow, VideoKit::makeAttr(c.noticeFore, c.noticeBack), std::string(80, ' '));
    }
    step(menuevent::upperCased(m_.input.readEvent()));
  }
  m_.display.closeBox();
  return choiceResult_;
}

bool Navigator::guard(const char* what, int numericSetting) {
  return m_.logon.checkFunctionAccess(what, m_.kit.settings().numeric(numericSetting));
}

void Navigator::step(std::uint8_t code) {
  if (functionKeys_.run(code)) return;
  switch (code) {
    case scan::pgUp:
      if (guard(texts.pageUp, setting::jumpLevel)) nextPage();
      break;
    case scan::pgDn:
      if (guard(texts.pageDown, setting::jumpLevel)) previousPage();
      break;
    case scan::left: moveBox(-1); break;
    case scan::right: moveBox(1); break;
    case scan::up:
    case event::mouseUp: moveOption(-1); break;
    case scan::down:
    case event::mouseDown: moveOption(1); break;
    case key::enter: choose(); break;
    case event::leftButton: click(); break;
    case key::esc:
    case event::rightButton: leave(); break;
    default: break;
  }
}

void Navigator::loadNewPage(bool levelChanged) {
  const MenuLocation& l = m_.state.location;
  if (levelChanged) m_.files.loadPages(l.level);
  m_.files.loadBoxes(l.level, l.page);
  m_.files.loadOptions(l.level, l.page);
  m_.display.redrawMenu();
}

void Navigator::nextPage() {
  m_.input.keyClick();
  MenuLocation& l = m_.state.location;
  l.option = 1;
  m_.display.drawBoxButton(l.box, false);
  m_.display.closeBox();
  const std::uint8_t level = l.level;
  if (l.page < pagesPerLevel) {
    ++l.page;
  } else {
    l.level = static_cast<std::uint8_t>(l.level < highestMenuLevel(m_.kit.settings()) ? l.level + 1 : 1);
    l.page = 1;
  }
  loadNewPage(l.level != level);
}

void Navigator::previousPage() {
  m_.input.keyClick();
  MenuLocation& l = m_.state.location;
  l.option = 1;
  m_.display.drawBoxButton(l.box, false);
  m_.display.closeBox();
  const std::uint8_t level = l.level;
  if (l.page > 1) {
    --l.page;
  } else {
    l.level = static_cast<std::uint8_t>(l.level > 1 ? l.level - 1 : highestMenuLevel(m_.kit.settings()));
    l.page = pagesPerLevel;
  }
  loadNewPage(l.level != level);
}

void Navigator::moveBox(int delta) {
  int box = m_.state.location.box + delta;
  if (box < 1) box = boxesPerPage;
  if (box > boxesPerPage) box = 1;
  openOtherBox(box);
}

void Navigator::openOtherBox(int box) {
  m_.input.keyClick();
  MenuLocation& l = m_.state.location;
  l.option = 1;
  m_.display.drawBoxButton(l.box, false);
  m_.display.closeBox();
  l.box = static_cast<std::uint8_t>(box);
  m_.display.drawBoxButton(l.box, true);
  m_.display.openBox(l.box);
}

void Navigator::moveOption(int delta) {
  const int count = m_.tables.box(m_.state.location.box).shownOptions();
  if (count == 0) return;
  m_.input.keyClick();
  MenuLocation& l = m_.state.location;
  m_.display.drawOptionLine(l.box, l.option, false);
  int option = l.option + delta;
  if (option < 1) option = count;
  if (option > count) option = 1;
  l.option = static_cast<std::uint8_t>(option);
  m_.display.drawOptionLine(l.box, l.option, true);
}

// An option line of the open box is picked; another box's button opens that box.
void Navigator::click() {
  const int column = m_.input.lastMouseColumn();
  const int row = m_.input.lastMouseRow();
  MenuLocation& l = m_.state.location;
  if (const int option = m_.display.optionLineAt(column, row)) {
    m_.display.drawOptionLine(l.box, l.option, false);
    l.option = static_cast<std::uint8_t>(option);
    m_.display.drawOptionLine(l.box, l.option, true);
    choose();
  } else if (const int box = m_.display.boxButtonAt(column, row); box != 0 && box != l.box) {
    openOtherBox(box);
  }
}

void Navigator::choose() {
  MenuLocation& l = m_.state.location;
  m_.display.drawBoxButton(l.box, false);
  m_.display.closeBox();
  if (m_.kit.settings().switchOn(setting::securitySwitch) && !m_.state.loggedOn) {
    m_.logon.logonFromNavigator();
    if (!m_.state.loggedOn) {
      m_.logon.recordOptionWithoutLogon();
      m_.kit.windows().closeWindow(window::codeEntry);
      return;
    }
  }
  choiceMade_ = true;
  choiceResult_ = static_cast<std::int16_t>((l.box - 1) * optionsPerBox + l.option);
  m_.logon.checkOptionAccess();
}

void Navigator::leave() {
  if (!guard(texts.leave, setting::dosAndLeaveLevel)) {
    if (!m_.state.loggedOn) m_.kit.windows().closeWindow(window::codeEntry);
    return;
  }
  MenuLocation& l = m_.state.location;
  m_.display.drawBoxButton(l.box, false);
  m_.display.closeBox();
  m_.kit.mainScreen().showHelpLine(helpline::none);
  const ColourSet& one = m_.kit.settings().colourSet(1);
  m_.kit.video().writeAt(1, informativeRow, VideoKit::makeAttr(one.barFore, one.barBack), std::string(79, ' '));
  if (messages_.askYesNo(question::leave, "")) {
    choiceMade_ = true;
    choiceResult_ = 0;
    m_.state.leaveRequested = true;
    return;
  }
  m_.kit.mainScreen().showHelpLine(helpline::menu);
  m_.display.drawBoxButton(l.box, true);
  m_.display.showMenu();
}

}  // namespace qv
