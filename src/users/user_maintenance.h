#pragma once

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

// The user-maintenance screens of F3: adding users, and browsing them to
// change, copy or delete one. The file's changes are the user file's own.
class UserMaintenance {
 public:
  // The menu bars are read from the run's internal menu file (`state`).
  UserMaintenance(UserFile& users, TextFieldEditor& fields, NumberFieldEditor& numbers, SystemMenus& menus,
                  ScreenKit& kit, Messages& messages, const ShellState& state);

  // The user maintenance bar: add a user, browse the users, or leave.
  void UserFileMenu();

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

  UserFile& users_;
  TextFieldEditor& fields_;
  NumberFieldEditor& numbers_;
  SystemMenus& menus_;
  ScreenKit& kit_;
  Messages& messages_;
  const ShellState& state_;
};

}  // namespace qv
