#pragma once
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "shell/menu_rig.h"

namespace qv::testing {

// The subsystems of a run, with the names start-up gives and the browse place
// at the root of drive C:, and keys that each come fresh (the menus and boxes
// drop what was typed ahead).
struct EditorRig : MenuRig {
  EditorRig() {
    state.helpFileName = "QV.HLP";
    state.menuListFileName = "QV.MNU";
    state.startupDrive = "C:";
    state.startupDirectory = "";
    state.startupDriveNumber = 3;
  }

  void key(char c) {
    m.input.idle(1);
    m.input.byte(static_cast<std::uint8_t>(c));
  }
  void press(std::uint8_t scanCode) {
    m.input.idle(1);
    m.input.extended(scanCode);
  }
  void type(std::string_view text) {
    for (char c : text) key(c);
  }
  // Item n of a pop-up, which opens on item 1.
  void popupItem(int n) {
    for (int i = 1; i < n; ++i) press(scan::down);
    key('\r');
  }
  // The seven fields of the option screen left as they are, except the option
  // text when one is given (the old one is cleared first).
  void passFields(const std::string& optionText = {}) {
    type("\r\r\r");
    if (!optionText.empty()) {
      press(scan::f8);
      type(optionText);
    }
    type("\r\r\r\r");
  }
  // Each command typed on a line of its own, then Enter on an empty line start.
  void typeCommands(const std::vector<std::string>& commands) {
    for (const std::string& c : commands) type(c + "\r");
    key('\r');
  }

  // The option texts of box b's options 1 to its count, from the tables.
  std::vector<std::string> optionTexts(int b) const {
    std::vector<std::string> texts;
    for (int o = 1; o <= tables.box(b).shownOptions(); ++o) texts.push_back(tables.option(b, o).optionText.str());
    return texts;
  }
  // The tables of the current level and page as the files hold them.
  MenuTables fromFiles() {
    MenuTables read;
    MenuFiles reader(m.disk, read, [](int) {});
    reader.loadPages(state.location.level);
    reader.loadBoxes(state.location.level, state.location.page);
    reader.loadOptions(state.location.level, state.location.page);
    return read;
  }
  static bool sameRecords(const MenuTables& a, const MenuTables& b) {
    return std::memcmp(&a.pageTable, &b.pageTable, sizeof a.pageTable) == 0 &&
           std::memcmp(&a.boxTable, &b.boxTable, sizeof a.boxTable) == 0 &&
           std::memcmp(&a.optionTable, &b.optionTable, sizeof a.optionTable) == 0;
  }
  // The menu data files as bytes, to tell that nothing was written.
  std::string dataFiles() { return dir().read("QV01.BOD") + dir().read("QV011.POD") + dir().read("QV011.MOD"); }
};

}  // namespace qv::testing
