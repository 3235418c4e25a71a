#pragma once

#include <string>
#include <vector>

#include "platform/audit_log.h"
#include "users/user_file.h"

namespace qv {

class Messages;
class NumberFieldEditor;
class ScreenKit;
class SystemMenus;
class TextFieldEditor;
struct ShellState;

// Where the browser goes on one result of its menu bar, and the message that
// says it could go no further (0: none).
struct BrowseStep {
  int record;
  int message;
};
// `current` is the record on the screen, `recordCount` counts the slot too.
BrowseStep browseStep(int result, int current, int recordCount);

// The fields of a user record that differ, by the names the record gives them
// ("title", "password", "level"): what a change is recorded with, the
// password's value never.
std::vector<std::string> changedUserFields(const UserRecord& before, const UserRecord& after);

// The user-maintenance screens of F3: adding users, and browsing them to
// change, copy or delete one. The file's changes are the user file's own;
// each one made is put in the audit record, under the administrator.
class UserMaintenance {
 public:
  // The menu bars are read from the run's internal menu file (`state`).
  UserMaintenance(UserFile& users, TextFieldEditor& fields, NumberFieldEditor& numbers, SystemMenus& menus,
                  ScreenKit& kit, Messages& messages, const ShellState& state, AuditLog& audit);

  // The user maintenance bar: add a user, browse the users, or leave.
  void userFileMenu();

  // The record screen: window 16 with the labels, and the record of
  // UserBuffer in it; the password shows only whether there is one.
  void showRecordScreen();
  // The twelve fields of UserBuffer edited one after the other until the user
  // says they are right. Nothing is written to the file. The help line of the
  // bars is shown again afterwards.
  void editRecord();

 private:
  void closeBarWindows();
  void blankBarRow();
  void addUser();
  // Through the users with the browser's bar, from the first.
  void browseUsers();
  void recordChange(int record, const UserRecord& before, const UserRecord& after);

  UserFile& users_;
  TextFieldEditor& fields_;
  NumberFieldEditor& numbers_;
  SystemMenus& menus_;
  ScreenKit& kit_;
  Messages& messages_;
  const ShellState& state_;
  AuditLog& audit_;
};

}  // namespace qv
