#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "menu/menu_tables.h"
#include "platform/audit_log.h"
#include "users/user_file.h"

namespace qv {

class ScreenKit;
class TextFieldEditor;
struct ShellState;

// What the navigator lends the logon: its page, drawn again after the logon
// window, the current box's list, opened again, and the whole menu.
class NavigatorPage {
 public:
  virtual ~NavigatorPage() = default;
  virtual void drawMenuPage() = 0;
  virtual void openBoxList() = 0;
  virtual void redrawMenu() = 0;
};

// Logon by password, log off, and the checks made before an option or a
// guarded function runs. Each logon, failed logon, log off and refusal is put
// in the audit record; what was typed, password or access code, never is.
class LogonControl {
 public:
  // `tables` hold the loaded page; the logon acts on `loggedOn`, `runAllowed`
  // and the current `location` of the run's `state`; `showMessage` shows a
  // numbered message.
  LogonControl(UserFile& users, TextFieldEditor& fields, ScreenKit& kit, const MenuTables& tables, ShellState& state,
               std::function<void(int)> showMessage, AuditLog& audit);

  // The navigator is built after the logon it uses.
  void setNavigatorPage(NavigatorPage& page) { navigator_ = &page; }

  void logon();
  // A logon the menus ask for before a function or an option.
  void logonFromNavigator();
  void logOff();
  // F4 and F5 in the menus; the menu is drawn again after them.
  void logOnOverMenus() { overMenus(&LogonControl::logon); }
  void logOffOverMenus() { overMenus(&LogonControl::logOff); }
  // Without a level only a logon is asked for. `what` names the function in
  // the record of a refusal: "F2", "leave", ...
  bool checkFunctionAccess(std::string_view what, std::optional<int> requiredLevel);
  // The option at the current location; sets runAllowed and returns it.
  bool checkOptionAccess();
  // The option at the current location was not picked: nobody logged on for it.
  void recordOptionWithoutLogon();

 private:
  bool securityOn() const;
  // The current box's list closed, if it shows one; whether it did.
  bool closeBoxList();
  void overMenus(void (LogonControl::*logonOrOff)());
  void recordRefusal(std::vector<AuditField> what, std::string_view reason, std::vector<AuditField> details = {});
  void recordLevelTooLow(std::vector<AuditField> what, int requiredLevel);
  // "what=option text=..." of the option at the current location.
  std::vector<AuditField> optionRefused() const;

  UserFile& users_;
  TextFieldEditor& fields_;
  ScreenKit& kit_;
  const MenuTables& tables_;
  ShellState& state_;
  std::function<void(int)> showMessage_;
  AuditLog& audit_;
  NavigatorPage* navigator_ = nullptr;
};

}  // namespace qv
