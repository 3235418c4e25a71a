#include "shell/system.h"

#include <new>
#include <set>
#include <tuple>

#include "platform/run_end.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

bool isMode(char letter, char mode) { return upperCase(letter) == mode; }

}  // namespace

System::System(Machine machine, std::vector<std::string> arguments) : arguments_(std::move(arguments)), s_(machine) {}

int System::run() {
  // The one argument is the launch code; with none or several the run ends with 0 before it has
  // touched screen or break handling.
  if (arguments_.size() != 1) return 0;
  startUp();
  passLoop();
  s_.kit.video().restoreVideoAtExit();
  s_.machine.dos.restoreBreak();
  return 0;
}

void System::startUp() {
  ShellState& state = s_.state;
  state.helpFileName = "QV.HLP";
  state.menuListFileName = "QV.MNU";
  state.windowFileName = "QV.IDF";

  const char drive = static_cast<char>('A' + s_.machine.disk.currentDrive());
  state.startupDrive = std::string(1, drive) + ":";
  // Kept whole: on this host a path cut to DOS's 40 characters names another
  // directory, or none.
  state.startupDirectory = s_.machine.disk.currentDirectory();
  state.startupPath = state.startupDrive + state.startupDirectory;
  state.startupDriveNumber = static_cast<std::uint8_t>(drive - 64);

  s_.initScreenKit(state.windowFileName);

  s_.machine.dos.disableBreak();
  state.loggedOn = false;

  state.launchCode = head(arguments_[0], 24);
  if (state.launchCode.empty()) state.launchCode.chars[0] = '\0';

  s_.users.openUserFile();
  if (state.modeLetter() == '~') {
    s_.users.resetCurrentUser(false);
    state.setModeLetter('L');
  } else {
    state.loggedOn = true;
  }
  s_.users.readCurrentUser();
  s_.users.closeUserFile();
}

void System::prepare() {
  ShellState& state = s_.state;
  // A leftover batch goes, even one that cannot be read.
  DosError error = s_.machine.session.erase(batchFileName);
  // A missing batch file is the normal case; any other error ends the run.
  if (error && error != dos::fileNotFound) throw RuntimeError{error};
  state.leaveRequested = false;
  s_.files.loadLocation(state.location);
}

void System::passLoop() {
  ShellState& state = s_.state;
  // In mode X each pass runs the option at the location; a location run twice
  // without leaving anything for the launcher would repeat without end, so the
  // run ends instead.
  std::set<std::tuple<int, int, int, int>> executedInModeX;
  auto key = [](const MenuLocation& l) {
    return std::make_tuple(int{l.level}, int{l.page}, int{l.box}, int{l.option});
  };

  enum class Step { readLocation, prepare, choose };
  Step step = Step::readLocation;
  for (;;) {
    if (step == Step::readLocation) state.location = state.locationFromLaunchCode();
    if (step != Step::choose) {
      prepare();
      if (isMode(state.modeLetter(), 'J') || isMode(state.modeLetter(), 'L')) {
        s_.kit.mainScreen().paintMainScreen(s_.tables.page(state.location.page).title.view());
        s_.users.showCurrentUserLine();
      }
    }

    state.runAllowed = true;
    const bool modeX = isMode(state.modeLetter(), 'X');
    if (modeX) {
      state.chosenOption = static_cast<std::int16_t>(state.location.option + (state.location.box - 1) * optionsPerBox);
    } else {
      state.chosenOption = showMenus();
      if (state.chosenOption == 0) state.leaveRequested = true;
    }

    if (state.chosenOption > 0) {
      state.emptyLaunchCode();
      if (!state.runAllowed) {
        step = Step::prepare;
        continue;
      }
      if (modeX) executedInModeX.insert(key(state.location));
      s_.machine.audit.record(AuditEvent::option,
                              {{"text", s_.tables.option(state.location.box, state.location.option).optionText.str()}});
      const TranslationOutcome outcome = s_.interpreter.translateCommandString();
      if (outcome.translationCancelled) {
        // Cancelling gives the user the menus; in mode X the location read
        // next would otherwise be executed, an option nobody picked.
        if (modeX) state.setModeLetter('L');
        step = Step::readLocation;
        continue;
      }
      if (outcome.batchHasContent) state.leaveRequested = true;
    }

    if (state.leaveRequested) break;
    s_.files.loadLocation(state.location);
    if (modeX && executedInModeX.count(key(state.location))) break;
    step = Step::choose;
  }
}

std::int16_t System::showMenus() {
  s_.display.drawPage(true);
  s_.display.showMenu();
  return s_.navigator.runNavigator();
}

RunOutcome runSystem(Machine machine, const std::vector<std::string>& arguments) {
  try {
    System system(machine, arguments);
    return {system.run(), {}};
  } catch (const RunEnded& ended) {
    return {ended.exitCode, ended.report};
  } catch (const RuntimeError& error) {
    return {error.code, "Runtime error " + std::to_string(error.code)};
  } catch (const std::bad_alloc&) {
    return {dos::heapOverflow, "Runtime error " + std::to_string(dos::heapOverflow)};
  }
}

}  // namespace qv
