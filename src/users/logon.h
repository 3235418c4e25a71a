#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "menu/menu_location.h"
#include "menu/menu_tables.h"
#include "users/user_file.h"

namespace qv {

class ScreenKit;
class SettingsTables;
class TextFieldEditor;
class VideoKit;

// Row 4: "CurrentUser> " and the user's name padded to 30, in the bar colours of colour set 1.
void ShowCurrentUserLine(VideoKit& video, const SettingsTables& settings, const UserRecord& currentUser);

// Logon by password, log off, and the checks made before an option or a
// guarded function runs.
class LogonControl {
 public:
  // What the navigator lends the logon: redrawing its page after the logon
  // window, and opening the current box's list again.
  struct NavigatorPage {
    std::function<void()> drawMenuPage;
    std::function<void()> openBoxList;
  };

  // `location` is the current location and `tables` the loaded page; `loggedOn`
  // and `runAllowed` are the run's state; `showMessage` shows a numbered message.
  LogonControl(UserFile& users, TextFieldEditor& fields, ScreenKit& kit, const MenuTables& tables,
               const MenuLocation& location, bool& loggedOn, bool& runAllowed, std::function<void(int)> showMessage);

  void setNavigatorPage(NavigatorPage page) { navigator_ = std::move(page); }

  void Logon();
  void LogonFromNavigator();
  void LogOff();
  // Without a level only a logon is asked for.
  bool CheckFunctionAccess(std::optional<int> requiredLevel);
  // The option at the current location; sets runAllowed and returns it.
  bool CheckOptionAccess();
  void ShowCurrentUserLine();

 private:
  bool securityOn() const;

  UserFile& users_;
  TextFieldEditor& fields_;
  ScreenKit& kit_;
  const MenuTables& tables_;
  const MenuLocation& location_;
  bool& loggedOn_;
  bool& runAllowed_;
  std::function<void(int)> showMessage_;
  NavigatorPage navigator_;
};

}  // namespace qv
