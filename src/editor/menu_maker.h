#pragma once
#include <array>

#include "menu/menu_records.h"
#include "platform/audit_log.h"
#include "platform/dos_error.h"

namespace qv {

class MenuDisplay;
class MenuFiles;
class Messages;
class OptionEditor;
class ScreenKit;
class SystemMenus;
struct MenuTables;
struct ShellState;

// F2 in the menus: the pop-up of the eleven operations on the option and the
// box at the current location, with a paste buffer for one option and one for
// a whole box that last for the run. Every change is saved at once, and each
// save is put in the audit record.
class MenuMaker {
 public:
  // The operations in the order of the pop-up.
  enum Operation {
    addOption = 1,
    editOption,
    insertOption,
    deleteOption,
    cutOption,
    copyOption,
    pasteOption,
    deleteBox,
    cutBox,
    copyBox,
    pasteBox
  };

  // The option paste buffer's contents are `optionBuffer` of the tables, which
  // reading one option for an include also fills; only the flag is ours.
  struct OptionClipboard {
    bool filled = false;
  };
  struct BoxClipboard {
    bool filled = false;
    std::array<MenuOption, optionsPerBox + 1> options{};  // 1..16
    PString<10> padText;
    std::uint8_t optionCount = 0;
    std::uint8_t listBottom = 0;
  };

  MenuMaker(MenuTables& tables, MenuFiles& files, MenuDisplay& display, SystemMenus& menus, Messages& messages,
            ScreenKit& kit, ShellState& state, OptionEditor& optionEditor, AuditLog& audit);

  // Works on the box and option at `location`; may move `location.option`.
  // The caller draws the menu again afterwards.
  void runMenuMaker();

  void clearOptionClipboard();
  void clearBoxClipboard();

  // The current box's options, its page's boxes and its level's pages written
  // to their files. A failure is shown and the tables stay as they are, so the
  // next change saves them again; returns the first error.
  DosError save();

 private:
  void carryOut(int operation);
  void closeBox();
  MenuBox& box();
  MenuOption& option(int o);
  // Options from the current one to the last move down one place; the count grows.
  bool makeRoom();
  // The current option taken out: the ones after it move up.
  void removeCurrentOption();
  void emptyBox();
  void editAndSave();
  // The operation on `option` (where it was carried out) and what it acted on.
  void recordSave(int operation, int option, const std::string& textBefore, const std::string& padBefore);

  MenuTables& tables_;
  MenuFiles& files_;
  MenuDisplay& display_;
  SystemMenus& menus_;
  Messages& messages_;
  ScreenKit& kit_;
  ShellState& state_;
  OptionEditor& optionEditor_;
  OptionClipboard optionClipboard_;
  BoxClipboard boxClipboard_;
  AuditLog& audit_;
  int saves_ = 0;  // saves that were written whole
};

}  // namespace qv
