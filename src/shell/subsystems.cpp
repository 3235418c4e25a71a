#include "shell/subsystems.h"

#include "session/menu_location.h"

namespace qv {

// Members are built in the order the class declares them, whatever the order of this list. That
// order matters, because kit, blanker and input are handed to later members, and showHelpTopic
// must be filled before fields and numbers receive it.
InputSubsystems::InputSubsystems(Machine m, std::function<bool()> timerArmed, ShowHelpTopic showHelp,
                                 std::uint32_t memoryCapacity)
    : machine(m),
      kit(m, memoryCapacity),
      dateTime(m.clock, kit.settings(), std::move(timerArmed)),
      blanker(m.keyboard, m.clock, kit.settings(), kit.video(), kit.windows()),
      input(m.keyboard, m.mouse, m.clock, m.speaker, kit.settings(), blanker, dateTime),
      messages(m.clock, kit.settings(), kit.video(), kit.windows(), input),
      showHelpTopic(std::move(showHelp)),
      fields(kit.video(), kit.settings(), kit.mainScreen(), input, showHelpTopic),
      numbers(kit.video(), kit.settings(), kit.mainScreen(), input, m.clock, showHelpTopic) {}

void InputSubsystems::initScreenKit(const std::string& windowFileName) { kit.initScreenKit(windowFileName, this); }

void InputSubsystems::buildCalendarNames() { dateTime.buildCalendarNames(); }

bool InputSubsystems::resetMouse() { return input.resetMouse(); }

Subsystems::Subsystems(Machine m, ShowHelpTopic showHelp)
    : InputSubsystems(
          m, [this] { return interpreter.timerArmed(); },
          showHelp ? std::move(showHelp) : ShowHelpTopic([this](const std::string& topic) {
            helpViewer.showHelpTopic(state.helpFileName, topic);
          })),
      helpViewer(m.disk, kit, input, messages),
      files(m.disk, tables, [this](int number) { messages.fatalFileError(number); }),
      batch(m.session, m.dos),
      menus(m.disk, m.clock, kit, input, showHelpTopic),
      pickBox(m.disk, m.clock, kit, input, showHelpTopic),
      users(m.disk, m.session, kit, state, [this](int number) { messages.showMessage(number); }),
      interpreter({.files = files,
                   .tables = tables,
                   .state = state,
                   .batch = batch,
                   .programs = m.programs,
                   .clock = m.clock,
                   .kit = kit,
                   .bios = m.videoBios,
                   .input = input,
                   .messages = messages,
                   .fields = fields,
                   .numbers = numbers,
                   .repaintScreen =
                       [this] {
                         kit.mainScreen().paintMainScreen(tables.page(state.location.page).title.view());
                         users.showCurrentUserLine();
                         display.drawPage(true);
                       },
                   .audit = m.audit}),
      display(kit.video(), kit.windows(), kit.mainScreen(), kit.settings(), tables, state),
      tools(m.disk, m.clock, m.keyboard, m.printer, kit, messages, tables, files, display, state.location, m.audit),
      timeScreen(dateTime, input, kit.settings(), kit.video(), kit.windows(), kit.mainScreen(),
                 [this] { display.closeBox(); }),
      logon(
          users, fields, kit, tables, state, [this](int number) { messages.showMessage(number); }, m.audit),
      pickLists(m.disk, menus, pickBox, messages, state),
      commandLines(kit.video(), kit.windows(), kit.settings(), kit.mainScreen(), input, messages, showHelpTopic,
                   pickLists),
      optionEditor(tables, state, kit, messages, fields, numbers, m.clock, commandLines),
      menuMaker(tables, files, display, menus, messages, kit, state, optionEditor, m.audit),
      userMaintenance(users, fields, numbers, menus, kit, messages, state, m.audit),
      pageSelection(menuParts(), showHelpTopic),
      functionKeys(menuParts(), {.showHelpTopic = showHelpTopic,
                                 .menuMaker = menuMaker,
                                 .userMaintenance = userMaintenance,
                                 .programs = m.programs,
                                 .fields = fields,
                                 .menus = menus,
                                 .tools = tools,
                                 .timeScreen = timeScreen,
                                 .pageSelection = pageSelection}),
      navigator(menuParts(), messages, functionKeys) {
  // Every line of the record names the user current then and where the run stands.
  machine.audit.identifyBy([this] {
    return AuditContext{users.currentUser.name.str(), locationDigits(state.location)};
  });
}

// The audit's callback captures this and reads users and state. A destructor's body runs before
// the members are destroyed, so the callback is gone before they are.
Subsystems::~Subsystems() { machine.audit.identifyBy({}); }

MenuParts Subsystems::menuParts() {
  return {.state = state,
          .tables = tables,
          .files = files,
          .display = display,
          .kit = kit,
          .input = input,
          .clock = machine.clock,
          .logon = logon};
}

}  // namespace qv
