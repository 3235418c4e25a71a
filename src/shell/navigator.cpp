#include "shell/navigator.h"

#include "fields/text_field_editor.h"
#include "menu/menu_display.h"
#include "menu/menu_files.h"
#include "menu/menu_tables.h"
#include "platform/clock.h"
#include "platform/programs.h"
#include "screen/keyboard_input.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "screen/window_numbers.h"
#include "text/text_helpers.h"
#include "shell/shell_state.h"
#include "shell/time_screen.h"
#include "users/logon.h"

namespace qv {

namespace {

struct Texts {
  const char* jumpPrompt = "Jump to Menu Option>";
  const char* jumpHelpKey = "JTO01";
  const char* dosShellBanner = " Type EXIT to Return to QUORVANTELLIS... ";
};
constexpr Texts texts{};

// Numeric settings that hold the level each guarded function requires.
constexpr int editorLevel = 4;
constexpr int usersLevel = 5;
constexpr int jumpLevel = 6;  // also the page selection, PgUp and PgDn
constexpr int dosAndLeaveLevel = 7;

constexpr int informativeRow = 23;
constexpr std::uint8_t dosBannerAttribute = 0x61;
constexpr std::uint8_t lightGrey = 7;
constexpr std::uint8_t black = 0;
constexpr std::uint16_t navigatorColumnStep = 4;
constexpr std::uint32_t freshKeyPause = 20;

}  // namespace

Navigator::Navigator(ShellState& state, MenuTables& tables, MenuFiles& files, MenuDisplay& display, ScreenKit& kit,
                     KeyboardInput& input, Messages& messages, TimeScreen& timeScreen, Programs& programs,
                     Clock& clock, LogonControl& logon, TextFieldEditor& fields)
    : state_(state),
      tables_(tables),
      files_(files),
      display_(display),
      kit_(kit),
      input_(input),
      messages_(messages),
      timeScreen_(timeScreen),
      programs_(programs),
      clock_(clock),
      logon_(logon),
      fields_(fields),
      pageSelection_(state.location, files, display, kit.windows(), input, clock, kit.settings()) {
  logon_.setNavigatorPage(*this);
}

void Navigator::drawMenuPage() { display_.drawPage(true); }

void Navigator::openBoxList() { display_.openBox(state_.location.box); }

std::int16_t Navigator::runNavigator() {
  input_.setMouseColumnStep(navigatorColumnStep);
  choiceMade_ = false;
  choiceResult_ = 0;
  while (!choiceMade_) {
    input_.flushKeyboard();
    clock_.pause(freshKeyPause);
    if (!display_.currentBoxHasOptions()) {
      const ColourSet& c = kit_.windows().colourSetOfWindow(window::desktop);
      kit_.video().writeAt(1, informativeRow, VideoKit::makeAttr(c.noticeFore, c.noticeBack), std::string(80, ' '));
    }
    step(menuevent::upperCased(input_.readEvent()));
  }
  display_.closeBox();
  return choiceResult_;
}

void Navigator::backToMenu() {
  kit_.mainScreen().showModeLabel(modelabel::menu);
  kit_.mainScreen().showHelpLine(helpline::menu);
}

bool Navigator::guard(int numericSetting) {
  return logon_.CheckFunctionAccess(kit_.settings().numeric(numericSetting));
}

void Navigator::step(std::uint8_t code) {
  switch (code) {
    // Help, the menu maker, user maintenance and the tools come with their own units.
    case scan::f4: logOn(); break;
    case scan::f5: logOff(); break;
    case scan::f6: dosShell(); break;
    case scan::f7: jump(); break;
    case scan::f9: timeScreen(); break;
    case scan::f10: pageSelection(); break;
    case scan::pgUp:
      if (guard(jumpLevel)) nextPage();
      break;
    case scan::pgDn:
      if (guard(jumpLevel)) previousPage();
      break;
    case scan::left:
    case event::mouseLeft: moveBox(-1); break;
    case scan::right:
    case event::mouseRight: moveBox(1); break;
    case scan::up:
    case event::mouseUp: moveOption(-1); break;
    case scan::down:
    case event::mouseDown: moveOption(1); break;
    case key::enter:
    case event::leftButton: choose(); break;
    case key::esc:
    case event::rightButton: leave(); break;
    default: break;
  }
}

void Navigator::logOn() {
  MainScreen& screen = kit_.mainScreen();
  screen.showHelpLine(helpline::none);
  screen.showModeLabel(modelabel::logOn);
  const bool hasOptions = display_.currentBoxHasOptions();
  if (hasOptions) display_.closeBox();
  logon_.Logon();
  kit_.windows().closeWindow(window::dataEntry);
  if (hasOptions) display_.redrawMenu();
  backToMenu();
}

void Navigator::logOff() {
  MainScreen& screen = kit_.mainScreen();
  screen.showHelpLine(helpline::none);
  const bool hasOptions = display_.currentBoxHasOptions();
  if (hasOptions) display_.closeBox();
  logon_.LogOff();
  kit_.windows().closeWindow(window::dataEntry);
  if (hasOptions) display_.redrawMenu();
  screen.showHelpLine(helpline::menu);
}

void Navigator::dosShell() {
  MainScreen& screen = kit_.mainScreen();
  screen.showHelpLine(helpline::none);
  screen.showModeLabel(modelabel::dos);
  if (guard(dosAndLeaveLevel)) {
    screen.showHelpLine(helpline::none);
    display_.closeBox();
    Windows& windows = kit_.windows();
    VideoKit& video = kit_.video();
    windows.saveUnder(window::desktop);
    video.setFullWindow();
    video.setTextColours(lightGrey, black);
    video.clearWindow();
    video.writeAt(1, 1, dosBannerAttribute, PadRight(texts.dosShellBanner, ' ', 80));
    // A processor that cannot be started leaves the user in the menus, unasked.
    (void)programs_.run(kit_.settings().string(setting::commandProcessor), "");
    kit_.applyPalette(1);
    windows.closeWindow(window::desktop);
  }
  files_.loadLocation(state_.location);
  display_.redrawMenu();
  backToMenu();
}

void Navigator::jump() {
  MainScreen& screen = kit_.mainScreen();
  screen.showHelpLine(helpline::none);
  screen.showModeLabel(modelabel::jump);
  if (!guard(jumpLevel)) {
    backToMenu();
    return;
  }

  screen.showHelpLine(helpline::none);
  display_.closeBox();
  jumpText_.clear();
  Windows& windows = kit_.windows();
  windows.backupWindowDef(window::codeEntry);
  windows.defineWindow(window::codeEntry, window::codeEntry, 23, 21, 59, 24);
  windows.openWindow(window::codeEntry);
  const ColourSet& c = windows.colourSetOfWindow(window::codeEntry);
  kit_.video().writeAt(28, 22, VideoKit::makeAttr(c.bodyFore, c.bodyBack), texts.jumpPrompt);
  fields_.editTextField(jumpText_, {.column = 49,
                                   .row = 22,
                                   .window = window::codeEntry,
                                   .width = 6,
                                   .caseMode = CaseMode::upper,
                                   .helpKey = texts.jumpHelpKey});
  windows.closeWindow(window::codeEntry);
  windows.restoreWindowDef(window::codeEntry);

  if (jumpText_.empty()) {
    display_.openBox(state_.location.box);
    backToMenu();
    return;
  }
  // The six digits of a launch code; loading makes the location valid, and a
  // level above the highest one is allowed.
  state_.location = parseLocationDigits(Head(jumpText_, 6));
  files_.loadLocation(state_.location);
  display_.redrawMenu();
  backToMenu();
}

void Navigator::timeScreen() {
  MainScreen& screen = kit_.mainScreen();
  screen.showHelpLine(helpline::none);
  screen.showModeLabel(modelabel::time);
  timeScreen_.showTimeScreen();
  display_.redrawMenu();
  backToMenu();
}

void Navigator::pageSelection() {
  MainScreen& screen = kit_.mainScreen();
  screen.showHelpLine(helpline::none);
  if (guard(jumpLevel)) {
    screen.showHelpLine(helpline::pageSelection);
    display_.closeBox();
    display_.drawPageSelectionColumn();
    display_.drawPage(false);
    display_.drawBoxButton(state_.location.box, false);
    state_.location.page = pageSelection_.selectPage();
  }
  screen.showHelpLine(helpline::menu);
  screen.showModeLabel(modelabel::menu);
}

void Navigator::loadNewPage(bool levelChanged) {
  const MenuLocation& l = state_.location;
  if (levelChanged) files_.loadPages(l.level);
  files_.loadBoxes(l.level, l.page);
  files_.loadOptions(l.level, l.page);
  display_.redrawMenu();
}

void Navigator::nextPage() {
  input_.keyClick();
  MenuLocation& l = state_.location;
  l.option = 1;
  display_.drawBoxButton(l.box, false);
  display_.closeBox();
  const std::uint8_t level = l.level;
  if (l.page < pagesPerLevel) {
    ++l.page;
  } else {
    l.level = static_cast<std::uint8_t>(l.level < highestMenuLevel(kit_.settings()) ? l.level + 1 : 1);
    l.page = 1;
  }
  loadNewPage(l.level != level);
}

void Navigator::previousPage() {
  input_.keyClick();
  MenuLocation& l = state_.location;
  l.option = 1;
  display_.drawBoxButton(l.box, false);
  display_.closeBox();
  const std::uint8_t level = l.level;
  if (l.page > 1) {
    --l.page;
  } else {
    l.level = static_cast<std::uint8_t>(l.level > 1 ? l.level - 1 : highestMenuLevel(kit_.settings()));
    l.page = pagesPerLevel;
  }
  loadNewPage(l.level != level);
}

void Navigator::moveBox(int delta) {
  input_.keyClick();
  MenuLocation& l = state_.location;
  l.option = 1;
  display_.drawBoxButton(l.box, false);
  display_.closeBox();
  int box = l.box + delta;
  if (box < 1) box = boxesPerPage;
  if (box > boxesPerPage) box = 1;
  l.box = static_cast<std::uint8_t>(box);
  display_.drawBoxButton(l.box, true);
  display_.openBox(l.box);
}

void Navigator::moveOption(int delta) {
  const int count = tables_.box(state_.location.box).shownOptions();
  if (count == 0) return;
  input_.keyClick();
  MenuLocation& l = state_.location;
  display_.drawOptionLine(l.box, l.option, false);
  int option = l.option + delta;
  if (option < 1) option = count;
  if (option > count) option = 1;
  l.option = static_cast<std::uint8_t>(option);
  display_.drawOptionLine(l.box, l.option, true);
}

void Navigator::choose() {
  MenuLocation& l = state_.location;
  display_.drawBoxButton(l.box, false);
  display_.closeBox();
  if (kit_.settings().switchOn(setting::securitySwitch) && !state_.loggedOn) {
    logon_.LogonFromNavigator();
    if (!state_.loggedOn) {
      kit_.windows().closeWindow(window::codeEntry);
      return;
    }
  }
  choiceMade_ = true;
  choiceResult_ = static_cast<std::int16_t>((l.box - 1) * optionsPerBox + l.option);
  logon_.CheckOptionAccess();
}

void Navigator::leave() {
  if (!guard(dosAndLeaveLevel)) {
    if (!state_.loggedOn) kit_.windows().closeWindow(window::codeEntry);
    return;
  }
  MenuLocation& l = state_.location;
  display_.drawBoxButton(l.box, false);
  display_.closeBox();
  kit_.mainScreen().showHelpLine(helpline::none);
  const ColourSet& one = kit_.settings().colourSet(1);
  kit_.video().writeAt(1, informativeRow, VideoKit::makeAttr(one.barFore, one.barBack), std::string(79, ' '));
  if (messages_.askYesNo(question::leave, "")) {
    choiceMade_ = true;
    choiceResult_ = 0;
    state_.leaveRequested = true;
    return;
  }
  kit_.mainScreen().showHelpLine(helpline::menu);
  display_.drawBoxButton(l.box, true);
  display_.showMenu();
}

}  // namespace qv
