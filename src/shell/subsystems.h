#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "command/batch_file.h"
#include "command/command_interpreter.h"
#include "editor/command_line_editor.h"
#include "editor/command_pick_lists.h"
#include "editor/menu_maker.h"
#include "editor/option_editor.h"
#include "fields/number_field_editor.h"
#include "fields/text_field_editor.h"
#include "lists/list_pick_box.h"
#include "lists/system_menus.h"
#include "menu/menu_display.h"
#include "menu/menu_files.h"
#include "menu/menu_tables.h"
#include "platform/machine.h"
#include "screen/keyboard_input.h"
#include "screen/messages.h"
#include "screen/screen_blanker.h"
#include "screen/screen_kit.h"
#include "session/shell_state.h"
#include "shell/date_time.h"
#include "shell/function_keys.h"
#include "shell/help_viewer.h"
#include "shell/maintenance_tools.h"
#include "shell/navigator.h"
#include "shell/page_selection.h"
#include "shell/time_screen.h"
#include "users/logon.h"
#include "users/user_file.h"
#include "users/user_maintenance.h"

namespace qv {

// The lower part of the subsystems: the screen kit, the input side, messages
// and the field editor, wired as a run wires them. Tests of the screen, input
// and fields build this part alone.
class InputSubsystems : private ScreenKit::StartSteps {
 public:
  // `timerArmed` tells whether the command timer waits, when the blanker must
  // stay away; `showHelp` is F1. A small `memoryCapacity` makes window saves
  // fail.
  InputSubsystems(Machine machine, std::function<bool()> timerArmed, ShowHelpTopic showHelp,
                  std::uint32_t memoryCapacity = MemoryBudget::defaultCapacity);
  InputSubsystems(const InputSubsystems&) = delete;
  InputSubsystems& operator=(const InputSubsystems&) = delete;

  // The kit's start-up, with the calendar names and the mouse reset in their places.
  void initScreenKit(const std::string& windowFileName);

  Machine machine;
  ScreenKit kit;
  DateTime dateTime;
  ScreenBlanker blanker;
  KeyboardInput input;
  Messages messages;
  // F1 of every screen: the fields, the menus and the lists all call this one.
  ShowHelpTopic showHelpTopic;
  TextFieldEditor fields;
  NumberFieldEditor numbers;

 private:
  // ScreenKit::StartSteps
  void buildCalendarNames() override;
  bool resetMouse() override;
};

// Every subsystem of a run, built in start-up order and wired once, here:
// System runs them, and tests build them on the scripted machine.
class Subsystems : public InputSubsystems {
 public:
  // F1 shows the help file of `state` in the help viewer, unless `showHelp`
  // (a test's recorder) stands in for it.
  explicit Subsystems(Machine machine, ShowHelpTopic showHelp = {});
  ~Subsystems();

  ShellState state;
  HelpViewer helpViewer;
  MenuTables tables;
  MenuFiles files;
  BatchFile batch;
  SystemMenus menus;
  ListPickBox pickBox;
  UserFile users;
  CommandInterpreter interpreter;
  MenuDisplay display;
  MaintenanceTools tools;
  TimeScreen timeScreen;
  LogonControl logon;
  CommandPickLists pickLists;
  CommandLineEditor commandLines;
  OptionEditor optionEditor;
  MenuMaker menuMaker;
  UserMaintenance userMaintenance;
  PageSelection pageSelection;
  FunctionKeys functionKeys;
  Navigator navigator;

 private:
  MenuParts menuParts();
};

}  // namespace qv
