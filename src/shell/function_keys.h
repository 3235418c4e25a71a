#pragma once
#include <cstdint>

#include "fields/field.h"
#include "shell/menu_parts.h"

namespace qv {

class MaintenanceTools;
class MenuMaker;
class PageSelection;
class Programs;
class SystemMenus;
class TextFieldEditor;
class TimeScreen;
class UserMaintenance;

// What the functions on the keys open, beside the menus themselves.
struct FunctionKeyUnits {
  const ShowHelpTopic& showHelpTopic;
  MenuMaker& menuMaker;
  UserMaintenance& userMaintenance;
  Programs& programs;
  TextFieldEditor& fields;
  SystemMenus& menus;
  MaintenanceTools& tools;
  TimeScreen& timeScreen;
  PageSelection& pageSelection;
};

// The functions on the menus' function keys, a row each of the table in
// function_keys.cpp: the key, the numeric setting that holds the level the
// function requires, the mode label it shows while it runs, its action, and
// what a refusal does besides. Entering and leaving are the same for all: row
// 25 blank, the mode label, the guard; afterwards the menus again, but for the
// user records, whose refusal leaves row 25 blank.
class FunctionKeys {
 public:
  FunctionKeys(MenuParts menu, FunctionKeyUnits units) : menu_(menu), units_(units) {}

  // False when no function is on the key.
  bool run(std::uint8_t key);

 private:
  MenuParts menu_;
  FunctionKeyUnits units_;
};

}  // namespace qv
