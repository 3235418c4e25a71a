#pragma once
#include <cstdint>
#include <string>

#include "fields/field.h"
#include "lists/internal_menu_file.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "screen/memory_budget.h"

namespace qv {

class KeyboardInput;
class ScreenKit;

// The system's own menus, drawn from a section of the internal menu file each
// time they are shown: pop-ups, and menu bars whose captions drop pull-downs.
// F1 offers help on a topic made of the caller's help key and the position.
class SystemMenus {
 public:
  SystemMenus(Disk& disk, Clock& clock, ScreenKit& kit, KeyboardInput& input, ShowHelpTopic help);

  // The item picked (1 to the count), or 0 for Esc.
  int pickFromPopup(bool drawOnEntry, bool closeOnExit, int firstItem, const std::string& fileName,
                    const std::string& header, const std::string& helpKey);
  // Bar entry x 100 + the item of its pull-down (1 when it has none), or 0 for Esc.
  int pickFromMenuBar(bool openOnEntry, bool closeOnExit, int firstEntry, const std::string& fileName,
                      const std::string& header, const std::string& helpKey);

 private:
  // The menu's records take their room from the kit's memory while it is shown.
  MemoryBudget::Block takeMemory(std::size_t bytes);
  void showHelp(const std::string& topic, int modeLabelAfter);

  Disk& disk_;
  Clock& clock_;
  ScreenKit& kit_;
  KeyboardInput& input_;
  ShowHelpTopic help_;
};

}  // namespace qv
