#include "shell/navigator.h"

#include "screen/window_numbers.h"
#include "shell/subsystems.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

struct Texts {
  const char* jumpPrompt = "Jump to Menu Option>";
  const char* menuHelpKey = "SEL01";
  const char* jumpHelpKey = "JTO01";
  const char* dosShellBanner = " Type EXIT to Return to QUORVANTELLIS... ";
  const char* toolsMenu = "[ML.06]";
  const char* toolsHelpKey = "TOL";
  // What a refusal names in the record.
  const char* pageUp = "PgUp";
  const char* pageDown = "PgDn";
  const char* purge = "F8-purge";
  const char* report = "F8-print";
  const char* leave = "leave";
};
constexpr Texts texts{};

// Numeric settings that hold the level each guarded function requires.
constexpr int editorLevel = 4;
constexpr int userRecordsLevel = 5;
constexpr int jumpLevel = 6;  // also the page selection, PgUp and PgDn
constexpr int dosAndLeaveLevel = 7;

constexpr int informativeRow = 23;
constexpr std::uint8_t dosBannerAttribute = 0x61;
constexpr std::uint8_t lightGrey = 7;
constexpr std::uint8_t black = 0;
constexpr std::uint16_t navigatorColumnStep = 4;
constexpr std::uint32_t freshKeyPause = 20;

}  // namespace

// The tools guard each of their lines.
const Navigator::FunctionKey Navigator::functionKeys[] = {
    {scan::f1, "F1", 0, modelabel::help, &Navigator::help, nullptr},
    {scan::f2, "F2", editorLevel, 0, &Navigator::menuMaker, nullptr},
    {scan::f3, "F3", userRecordsLevel, 0, &Navigator::userMaintenance, nullptr, true},
    {scan::f4, "F4", 0, modelabel::logOn, &Navigator::logOn, nullptr},
    {scan::f5, "F5", 0, 0, &Navigator::logOff, nullptr},
    {scan::f6, "F6", dosAndLeaveLevel, modelabel::dos, &Navigator::dosShell, &Navigator::reloadMenu},
    {scan::f7, "F7", jumpLevel, modelabel::jump, &Navigator::jump, nullptr},
    {scan::f8, "F8", 0, modelabel::tool, &Navigator::tools, nullptr},
    {scan::f9, "F9", 0, modelabel::time, &Navigator::timeScreen, nullptr},
    {scan::f10, "F10", jumpLevel, 0, &Navigator::pageSelection, nullptr},
};

Navigator::Navigator(Subsystems& subsystems) : s_(subsystems), pageSelection_(subsystems) {
  s_.logon.setNavigatorPage(*this);
}

void Navigator::drawMenuPage() { s_.display.drawPage(true); }

void Navigator::openBoxList() { s_.display.openBox(s_.state.location.box); }

std::int16_t Navigator::runNavigator() {
  s_.input.setMouseColumnStep(navigatorColumnStep);
  choiceMade_ = false;
  choiceResult_ = 0;
  while (!choiceMade_) {
    s_.input.flushKeyboard();
    s_.machine.clock.pause(freshKeyPause);
    if (!s_.display.currentBoxHasOptions()) {
      const ColourSet& c = s_.kit.windows().colourSetOfWindow(window::desktop);
      s_.kit.video().writeAt(1, informativeRow, VideoKit::makeAttr(c.noticeFore, c.noticeBack), std::string(80, ' '));
    }
    step(menuevent::upperCased(s_.input.readEvent()));
  }
  s_.display.closeBox();
  return choiceResult_;
}

void Navigator::backToMenu() {
  s_.kit.mainScreen().showModeLabel(modelabel::menu);
  s_.kit.mainScreen().showHelpLine(helpline::menu);
}

bool Navigator::guard(const char* what, int numericSetting) {
  return s_.logon.CheckFunctionAccess(what, s_.kit.settings().numeric(numericSetting));
}

void Navigator::runFunction(const FunctionKey& function) {
  MainScreen& screen = s_.kit.mainScreen();
  screen.showHelpLine(helpline::none);
  if (function.modeLabel) screen.showModeLabel(function.modeLabel);
  if (function.guardLevel == 0 || guard(function.name, function.guardLevel)) {
    (this->*function.action)();
  } else {
    if (function.refused) (this->*function.refused)();
    if (function.refusalLeavesRowBlank) return;
  }
  backToMenu();
}

void Navigator::step(std::uint8_t code) {
  for (const FunctionKey& function : functionKeys) {
    if (function.key == code) {
      runFunction(function);
      return;
    }
  }
  switch (code) {
    case scan::pgUp:
      if (guard(texts.pageUp, jumpLevel)) nextPage();
      break;
    case scan::pgDn:
      if (guard(texts.pageDown, jumpLevel)) previousPage();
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

void Navigator::help() { s_.showHelpTopic(texts.menuHelpKey); }

// The maker shows its own mode label.
void Navigator::menuMaker() {
  s_.kit.mainScreen().showHelpLine(helpline::escape);
  s_.menuMaker.runMenuMaker();
  s_.display.redrawMenu();
}

// Its mode label comes once the guard has let the user in.
void Navigator::userMaintenance() {
  s_.kit.mainScreen().showHelpLine(helpline::escape);
  s_.kit.mainScreen().showModeLabel(modelabel::user);
  s_.userMaintenance.UserFileMenu();
  s_.display.redrawMenu();
}

void Navigator::logOn() {
  const bool hasOptions = s_.display.currentBoxHasOptions();
  if (hasOptions) s_.display.closeBox();
  s_.logon.Logon();
  s_.kit.windows().closeWindow(window::dataEntry);
  if (hasOptions) s_.display.redrawMenu();
}

void Navigator::logOff() {
  const bool hasOptions = s_.display.currentBoxHasOptions();
  if (hasOptions) s_.display.closeBox();
  s_.logon.LogOff();
  s_.kit.windows().closeWindow(window::dataEntry);
  if (hasOptions) s_.display.redrawMenu();
}

void Navigator::dosShell() {
  s_.kit.mainScreen().showHelpLine(helpline::none);
  s_.display.closeBox();
  Windows& windows = s_.kit.windows();
  VideoKit& video = s_.kit.video();
  windows.saveUnder(window::desktop);
  video.setFullWindow();
  video.setTextColours(lightGrey, black);
  video.clearWindow();
  video.writeAt(1, 1, dosBannerAttribute, PadRight(texts.dosShellBanner, ' ', 80));
  // A processor that cannot be started leaves the user in the menus, unasked.
  (void)s_.machine.programs.run(s_.kit.settings().string(setting::commandProcessor), "");
  s_.kit.applyPalette(1);
  windows.closeWindow(window::desktop);
  reloadMenu();
}

// After the DOS shell, or its refusal: the location's data read again and the menu drawn.
void Navigator::reloadMenu() {
  s_.files.loadLocation(s_.state.location);
  s_.display.redrawMenu();
}

void Navigator::jump() {
  s_.kit.mainScreen().showHelpLine(helpline::none);
  s_.display.closeBox();
  jumpText_.clear();
  Windows& windows = s_.kit.windows();
  windows.backupWindowDef(window::codeEntry);
  windows.defineWindow(window::codeEntry, window::codeEntry, 23, 21, 59, 24);
  windows.openWindow(window::codeEntry);
  const ColourSet& c = windows.colourSetOfWindow(window::codeEntry);
  s_.kit.video().writeAt(28, 22, VideoKit::makeAttr(c.bodyFore, c.bodyBack), texts.jumpPrompt);
  s_.fields.editTextField(jumpText_, {.column = 49,
                                      .row = 22,
                                      .window = window::codeEntry,
                                      .width = 6,
                                      .caseMode = CaseMode::upper,
                                      .helpKey = texts.jumpHelpKey});
  windows.closeWindow(window::codeEntry);
  windows.restoreWindowDef(window::codeEntry);

  if (jumpText_.empty()) {
    s_.display.openBox(s_.state.location.box);
    return;
  }
  // The six digits of a launch code; loading makes the location valid, and a
  // level above the highest one is allowed.
  s_.state.location = parseLocationDigits(Head(jumpText_, 6));
  s_.files.loadLocation(s_.state.location);
  s_.display.redrawMenu();
}

// Line 1, the purge, asks for a logon only; line 2, the report, for the highest level.
void Navigator::tools() {
  s_.display.closeBox();
  const int line = s_.menus.PickFromPopup(true, true, 1, s_.state.menuListFileName, texts.toolsMenu, texts.toolsHelpKey);
  if (line == 1 && toolAllowed(texts.purge, std::nullopt)) s_.tools.purgeDataFiles();
  if (line == 2 && toolAllowed(texts.report, highestSecurityLevel)) s_.tools.printMenuReport();
  s_.display.closeBox();
  if (s_.display.currentBoxHasOptions()) s_.display.redrawMenu();
}

bool Navigator::toolAllowed(const char* what, std::optional<int> requiredLevel) {
  if (s_.logon.CheckFunctionAccess(what, requiredLevel)) return true;
  if (!s_.state.loggedOn) s_.kit.windows().closeWindow(window::codeEntry);
  return false;
}

void Navigator::timeScreen() {
  s_.timeScreen.showTimeScreen();
  s_.display.redrawMenu();
}

void Navigator::pageSelection() {
  s_.kit.mainScreen().showHelpLine(helpline::pageSelection);
  s_.display.closeBox();
  s_.display.drawPageSelectionColumn();
  s_.display.drawPage(false);
  s_.display.drawBoxButton(s_.state.location.box, false);
  s_.state.location.page = pageSelection_.selectPage();
}

void Navigator::loadNewPage(bool levelChanged) {
  const MenuLocation& l = s_.state.location;
  if (levelChanged) s_.files.loadPages(l.level);
  s_.files.loadBoxes(l.level, l.page);
  s_.files.loadOptions(l.level, l.page);
  s_.display.redrawMenu();
}

void Navigator::nextPage() {
  s_.input.keyClick();
  MenuLocation& l = s_.state.location;
  l.option = 1;
  s_.display.drawBoxButton(l.box, false);
  s_.display.closeBox();
  const std::uint8_t level = l.level;
  if (l.page < pagesPerLevel) {
    ++l.page;
  } else {
    l.level = static_cast<std::uint8_t>(l.level < highestMenuLevel(s_.kit.settings()) ? l.level + 1 : 1);
    l.page = 1;
  }
  loadNewPage(l.level != level);
}

void Navigator::previousPage() {
  s_.input.keyClick();
  MenuLocation& l = s_.state.location;
  l.option = 1;
  s_.display.drawBoxButton(l.box, false);
  s_.display.closeBox();
  const std::uint8_t level = l.level;
  if (l.page > 1) {
    --l.page;
  } else {
    l.level = static_cast<std::uint8_t>(l.level > 1 ? l.level - 1 : highestMenuLevel(s_.kit.settings()));
    l.page = pagesPerLevel;
  }
  loadNewPage(l.level != level);
}

void Navigator::moveBox(int delta) {
  int box = s_.state.location.box + delta;
  if (box < 1) box = boxesPerPage;
  if (box > boxesPerPage) box = 1;
  openOtherBox(box);
}

void Navigator::openOtherBox(int box) {
  s_.input.keyClick();
  MenuLocation& l = s_.state.location;
  l.option = 1;
  s_.display.drawBoxButton(l.box, false);
  s_.display.closeBox();
  l.box = static_cast<std::uint8_t>(box);
  s_.display.drawBoxButton(l.box, true);
  s_.display.openBox(l.box);
}

void Navigator::moveOption(int delta) {
  const int count = s_.tables.box(s_.state.location.box).shownOptions();
  if (count == 0) return;
  s_.input.keyClick();
  MenuLocation& l = s_.state.location;
  s_.display.drawOptionLine(l.box, l.option, false);
  int option = l.option + delta;
  if (option < 1) option = count;
  if (option > count) option = 1;
  l.option = static_cast<std::uint8_t>(option);
  s_.display.drawOptionLine(l.box, l.option, true);
}

// An option line of the open box is picked; another box's button opens that box.
void Navigator::click() {
  const int column = s_.input.lastMouseColumn();
  const int row = s_.input.lastMouseRow();
  MenuLocation& l = s_.state.location;
  if (const int option = s_.display.optionLineAt(column, row)) {
    s_.display.drawOptionLine(l.box, l.option, false);
    l.option = static_cast<std::uint8_t>(option);
    s_.display.drawOptionLine(l.box, l.option, true);
    choose();
  } else if (const int box = s_.display.boxButtonAt(column, row); box != 0 && box != l.box) {
    openOtherBox(box);
  }
}

void Navigator::choose() {
  MenuLocation& l = s_.state.location;
  s_.display.drawBoxButton(l.box, false);
  s_.display.closeBox();
  if (s_.kit.settings().switchOn(setting::securitySwitch) && !s_.state.loggedOn) {
    s_.logon.LogonFromNavigator();
    if (!s_.state.loggedOn) {
      s_.logon.recordOptionWithoutLogon();
      s_.kit.windows().closeWindow(window::codeEntry);
      return;
    }
  }
  choiceMade_ = true;
  choiceResult_ = static_cast<std::int16_t>((l.box - 1) * optionsPerBox + l.option);
  s_.logon.CheckOptionAccess();
}

void Navigator::leave() {
  if (!guard(texts.leave, dosAndLeaveLevel)) {
    if (!s_.state.loggedOn) s_.kit.windows().closeWindow(window::codeEntry);
    return;
  }
  MenuLocation& l = s_.state.location;
  s_.display.drawBoxButton(l.box, false);
  s_.display.closeBox();
  s_.kit.mainScreen().showHelpLine(helpline::none);
  const ColourSet& one = s_.kit.settings().colourSet(1);
  s_.kit.video().writeAt(1, informativeRow, VideoKit::makeAttr(one.barFore, one.barBack), std::string(79, ' '));
  if (s_.messages.askYesNo(question::leave, "")) {
    choiceMade_ = true;
    choiceResult_ = 0;
    s_.state.leaveRequested = true;
    return;
  }
  s_.kit.mainScreen().showHelpLine(helpline::menu);
  s_.display.drawBoxButton(l.box, true);
  s_.display.showMenu();
}

}  // namespace qv
