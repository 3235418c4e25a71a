#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fields/field_fixture.h"
#include "fields/text_field_editor.h"
#include "menu/menu_display.h"
#include "menu/menu_files.h"
#include "menu/menu_tables.h"
#include "platform/testing/scripted_machine.h"
#include "screen/keyboard_input.h"
#include "screen/messages.h"
#include "screen/screen_blanker.h"
#include "screen/screen_kit.h"
#include "shell/date_time.h"
#include "shell/shell_state.h"
#include "text/text_helpers.h"
#include "shell/time_screen.h"
#include "support/menu_fixture.h"
#include "support/supplied_files.h"
#include "users/logon.h"
#include "users/user_file.h"

namespace qv::testing {

// The screen kit, input, messages, menu files and menu display wired as the
// system wires them, on the scripted machine with the supplied settings and
// window files. Menu data files are written by each test before `load`.
struct MenuRig : ScreenKit::StartSteps {
  ScriptedMachine m;
  ShellState state;
  MenuTables tables;
  ScreenKit kit{m.video, m.video, m.disk, m.clock};
  DateTime dateTime{m.clock, kit.settings(), [] { return false; }};
  ScreenBlanker blanker{m.input, m.clock, kit.settings(), kit.video(), kit.windows()};
  KeyboardInput input{m.input, m.input, m.clock, m.speaker, kit.settings(), blanker, dateTime};
  Messages messages{m.clock, kit.settings(), kit.video(), kit.windows(), input};
  MenuFiles files{m.disk, tables, [this](int n) { messages.fatalFileError(n); }};
  MenuDisplay display{kit.video(), kit.windows(), kit.mainScreen(), kit.settings(), tables, state};
  TimeScreen timeScreen{dateTime, input, kit.settings(), kit.video(), kit.windows(), kit.mainScreen(),
                        [this] { display.closeBox(); }};
  RecordingHelp help{m.video};
  TextFieldEditor fields{kit.video(), kit.settings(), kit.mainScreen(), input, help.viewer()};
  UserFile users{m.disk, kit, state, [this](int n) { messages.showMessage(n); }};
  LogonControl logon{users, fields, kit, tables, state, [this](int n) { messages.showMessage(n); }};
  // The messages shown, read off the screen while each one waits.
  std::vector<std::string> shownMessages;

  MenuRig() {
    installSuppliedFiles(dir());
    kit.initScreenKit("QV.IDF", this);
    // No blanker while a test waits on an empty script.
    kit.settings().setNumeric(1, 60);
    state.helpFileName = "QV.HLP";
    m.clock.onPause = [this](std::uint32_t ms) {
      if (ms == 3000 && kit.windows().isOpen(13)) shownMessages.push_back(Trim(m.video.text(19, 19, 54), ' '));
    };
  }

  void buildCalendarNames() override { dateTime.buildCalendarNames(); }
  bool resetMouse() override { return input.resetMouse(); }

  const TemporaryDirectory& dir() { return *m.ownDirectory; }

  // The pass loop's way into the menus: load, main screen, page, open box.
  void load(int level, int page, int box, int option) {
    state.location = MenuLocation{static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(page),
                                  static_cast<std::uint8_t>(box), static_cast<std::uint8_t>(option)};
    files.loadLocation(state.location);
  }
  void showMenus() {
    kit.mainScreen().paintMainScreen(tables.page(state.location.page).title.view());
    display.drawPage(true);
    display.showMenu();
  }

  // Page titles and button texts of a level, through the system's own writer.
  void writePages(int level, const std::vector<std::string>& titles, const std::vector<std::string>& buttons = {}) {
    files.loadPages(level);
    for (std::size_t i = 0; i < titles.size(); ++i) tables.page(static_cast<int>(i) + 1).title = titles[i];
    for (std::size_t i = 0; i < buttons.size(); ++i) tables.page(static_cast<int>(i) + 1).buttonText = buttons[i];
    files.savePages(level);
  }

  std::uint8_t attrOf(int colourSet, std::uint8_t ColourSet::*fore, std::uint8_t ColourSet::*back) const {
    const ColourSet& c = kit.settings().colourSet(colourSet);
    return VideoKit::makeAttr(c.*fore, c.*back);
  }
  std::string text(int column, int row, int width) const { return m.video.text(column, row, width); }
  // The attribute of every cell of a stretch, or 0xFFFF when they differ.
  int uniformAttr(int column, int row, int width) const {
    const std::uint8_t a = m.video.attr(column, row);
    for (int c = column; c < column + width; ++c)
      if (m.video.attr(c, row) != a) return 0xFFFF;
    return a;
  }
};

}  // namespace qv::testing
