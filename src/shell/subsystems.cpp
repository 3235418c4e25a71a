#include "shell/subsystems.h"

namespace qv {

InputSubsystems::InputSubsystems(Machine m, std::function<bool()> timerArmed, ShowHelpTopic help,
                                 std::uint32_t memoryCapacity)
    : machine(m),
      kit(m, memoryCapacity),
      dateTime(m.clock, kit.settings(), std::move(timerArmed)),
      blanker(m.keyboard, m.clock, kit.settings(), kit.video(), kit.windows()),
      input(m.keyboard, m.mouse, m.clock, m.speaker, kit.settings(), blanker, dateTime),
      messages(m.clock, kit.settings(), kit.video(), kit.windows(), input),
      fields(kit.video(), kit.settings(), kit.mainScreen(), input, help),
      numbers(kit.video(), kit.settings(), kit.mainScreen(), input, m.clock, std::move(help)) {}

void InputSubsystems::initScreenKit(const std::string& windowFileName) { kit.initScreenKit(windowFileName, this); }

void InputSubsystems::buildCalendarNames() { dateTime.buildCalendarNames(); }

bool InputSubsystems::resetMouse() { return input.resetMouse(); }

Subsystems::Subsystems(Machine m, ShowHelpTopic help)
    : InputSubsystems(m, [this] { return interpreter.timer().armed(); }, help),
      menus(m.disk, m.clock, kit, input, std::move(help)),
      files(m.disk, tables, [this](int number) { messages.fatalFileError(number); }),
      batch(m.session, m.dos),
      users(m.disk, m.session, kit, state, [this](int number) { messages.showMessage(number); }),
      interpreter(files, tables, state, batch, m.programs, m.clock, kit, input, messages, fields, numbers),
      display(kit.video(), kit.windows(), kit.mainScreen(), kit.settings(), tables, state),
      timeScreen(dateTime, input, kit.settings(), kit.video(), kit.windows(), kit.mainScreen(),
                 [this] { display.closeBox(); }),
      logon(users, fields, kit, tables, state, [this](int number) { messages.showMessage(number); }),
      userMaintenance(users, fields, numbers, menus, kit, messages, state),
      navigator(*this) {}

}  // namespace qv
