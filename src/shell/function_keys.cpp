#include "shell/function_keys.h"

#include <optional>
#include <string>

#include "editor/menu_maker.h"
#include "fields/text_field_editor.h"
#include "lists/system_menus.h"
#include "menu/menu_display.h"
#include "menu/menu_files.h"
#include "menu/menu_records.h"
#include "platform/key_codes.h"
#include "platform/programs.h"
#include "screen/main_screen.h"
#include "screen/screen_kit.h"
#include "screen/window_numbers.h"
#include "session/shell_state.h"
#include "settings/settings_tables.h"
#include "shell/maintenance_tools.h"
#include "shell/page_selection.h"
#include "shell/time_screen.h"
#include "text/text_helpers.h"
#include "users/logon.h"
#include "users/user_maintenance.h"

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
  const char* purge = "F8-purge";
  const char* report = "F8-print";
};
constexpr Texts texts{};

constexpr std::uint8_t dosBannerAttribute = 0x61;
constexpr std::uint8_t lightGrey = 7;
constexpr std::uint8_t black = 0;

using Action = void (*)(const MenuParts& menu, const FunctionKeyUnits& units);

struct FunctionKey {
  std::uint8_t key;
  const char* name;  // in the record of a refusal
  int guardLevel;    // the numeric setting that holds the level it requires; 0: none
  int modeLabel;     // shown while it runs; 0: the label stays
  Action action;
  Action refused;  // what a refusal does besides; null: nothing
  bool refusalLeavesRowBlank = false;
};

// After the DOS shell, or its refusal: the location's data read again and the menu drawn.
void reloadMenu(const MenuParts& m, const FunctionKeyUnits&) {
  m.files.loadLocation(m.state.location);
  m.display.redrawMenu();
}

void dosShell(const MenuParts& m, const FunctionKeyUnits& u) {
  m.kit.mainScreen().showHelpLine(helpline::none);
  m.display.closeBox();
  Windows& windows = m.kit.windows();
  VideoKit& video = m.kit.video();
  windows.saveUnder(window::desktop);
  video.setFullWindow();
  video.setTextColours(lightGrey, black);
  video.clearWindow();
  video.writeAt(1, 1, dosBannerAttribute, padRight(texts.dosShellBanner, ' ', 80));
  // A processor that cannot be started leaves the user in the menus, unasked.
  (void)u.programs.run(m.kit.settings().string(setting::commandProcessor), "");
  m.kit.applyPalette(1);
  windows.closeWindow(window::desktop);
  reloadMenu(m, u);
}

void jump(const MenuParts& m, const FunctionKeyUnits& u) {
  m.kit.mainScreen().showHelpLine(helpline::none);
  m.display.closeBox();
  std::string target;
  Windows& windows = m.kit.windows();
  windows.backupWindowDef(window::codeEntry);
  windows.defineWindow(window::codeEntry, window::codeEntry, 23, 21, 59, 24);
  windows.openWindow(window::codeEntry);
  const ColourSet& c = windows.colourSetOfWindow(window::codeEntry);
  m.kit.video().writeAt(28, 22, VideoKit::makeAttr(c.bodyFore, c.bodyBack), texts.jumpPrompt);
  u.fields.editTextField(target, {.column = 49,
                                  .row = 22,
                                  .window = window::codeEntry,
                                  .width = 6,
                                  .caseMode = CaseMode::upper,
                                  .helpKey = texts.jumpHelpKey});
  windows.closeWindow(window::codeEntry);
  windows.restoreWindowDef(window::codeEntry);

  if (target.empty()) {
    m.display.openBox(m.state.location.box);
    return;
  }
  // The six digits of a launch code; loading makes the location valid, and a
  // level above the highest one is allowed.
  m.state.location = parseLocationDigits(head(target, 6));
  m.files.loadLocation(m.state.location);
  m.display.redrawMenu();
}

bool toolAllowed(const MenuParts& m, const char* what, std::optional<int> requiredLevel) {
  if (m.logon.checkFunctionAccess(what, requiredLevel)) return true;
  if (!m.state.loggedOn) m.kit.windows().closeWindow(window::codeEntry);
  return false;
}

// Line 1, the purge, asks for a logon only; line 2, the report, for the highest level.
void tools(const MenuParts& m, const FunctionKeyUnits& u) {
  m.display.closeBox();
  const int line = u.menus.pickFromPopup(true, true, 1, m.state.menuListFileName, texts.toolsMenu, texts.toolsHelpKey);
  if (line == 1 && toolAllowed(m, texts.purge, std::nullopt)) u.tools.purgeDataFiles();
  if (line == 2 && toolAllowed(m, texts.report, highestSecurityLevel)) u.tools.printMenuReport();
  m.display.closeBox();
  if (m.display.currentBoxHasOptions()) m.display.redrawMenu();
}

void pageSelection(const MenuParts& m, const FunctionKeyUnits& u) {
  m.kit.mainScreen().showHelpLine(helpline::pageSelection);
  m.display.closeBox();
  m.display.drawPageSelectionColumn();
  m.display.drawPage(false);
  m.display.drawBoxButton(m.state.location.box, false);
  m.state.location.page = u.pageSelection.selectPage();
}

// The tools guard each of their lines. The maker shows its own mode label; the
// user records show theirs once the guard has let the user in.
constexpr FunctionKey functionKeys[] = {
    {scan::f1, "F1", 0, modelabel::help,
     [](const MenuParts&, const FunctionKeyUnits& u) { u.showHelpTopic(texts.menuHelpKey); }, nullptr},
    {scan::f2, "F2", setting::editorLevel, 0,
     [](const MenuParts& m, const FunctionKeyUnits& u) {
       m.kit.mainScreen().showHelpLine(helpline::escape);
       u.menuMaker.runMenuMaker();
       m.display.redrawMenu();
     },
     nullptr},
    {scan::f3, "F3", setting::userRecordsLevel, 0,
     [](const MenuParts& m, const FunctionKeyUnits& u) {
       m.kit.mainScreen().showHelpLine(helpline::escape);
       m.kit.mainScreen().showModeLabel(modelabel::user);
       u.userMaintenance.userFileMenu();
       m.display.redrawMenu();
     },
     nullptr, true},
    {scan::f4, "F4", 0, modelabel::logOn, [](const MenuParts& m, const FunctionKeyUnits&) { m.logon.logOnOverMenus(); },
     nullptr},
    {scan::f5, "F5", 0, 0, [](const MenuParts& m, const FunctionKeyUnits&) { m.logon.logOffOverMenus(); }, nullptr},
    {scan::f6, "F6", setting::dosAndLeaveLevel, modelabel::dos, dosShell, reloadMenu},
    {scan::f7, "F7", setting::jumpLevel, modelabel::jump, jump, nullptr},
    {scan::f8, "F8", 0, modelabel::tool, tools, nullptr},
    {scan::f9, "F9", 0, modelabel::time,
     [](const MenuParts& m, const FunctionKeyUnits& u) {
       u.timeScreen.showTimeScreen();
       m.display.redrawMenu();
     },
     nullptr},
    {scan::f10, "F10", setting::jumpLevel, 0, pageSelection, nullptr},
};

}  // namespace

bool FunctionKeys::run(std::uint8_t key) {
  for (const FunctionKey& function : functionKeys) {
    if (function.key != key) continue;
    MainScreen& screen = menu_.kit.mainScreen();
    screen.showHelpLine(helpline::none);
    if (function.modeLabel) screen.showModeLabel(function.modeLabel);
    if (function.guardLevel == 0 ||
        menu_.logon.checkFunctionAccess(function.name, menu_.kit.settings().numeric(function.guardLevel))) {
      function.action(menu_, units_);
    } else {
      if (function.refused) function.refused(menu_, units_);
      if (function.refusalLeavesRowBlank) return true;
    }
    // The menus again.
    screen.showModeLabel(modelabel::menu);
    screen.showHelpLine(helpline::menu);
    return true;
  }
  return false;
}

}  // namespace qv
