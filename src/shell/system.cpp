#include "shell/system.h"

#include <new>
#include <set>
#include <tuple>

#include "platform/run_end.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

bool isMode(char letter, char mode) { return UpperCaseChar(letter) == mode; }

}  // namespace

System::System(Machine machine, std::vector<std::string> arguments)
    : machine_(machine),
      arguments_(std::move(arguments)),
      kit_(machine),
      dateTime_(machine.clock, kit_.settings(), [this] { return commandTimerArmed_; }),
      blanker_(machine.keyboard, machine.clock, kit_.settings(), kit_.video(), kit_.windows()),
      input_(machine.keyboard, machine.mouse, machine.clock, machine.speaker, kit_.settings(), blanker_, dateTime_),
      messages_(machine.clock, kit_.settings(), kit_.video(), kit_.windows(), input_),
      files_(machine.disk, tables_, [this](int number) { messages_.fatalFileError(number); }),
      batch_(machine.disk, machine.dos),
      users_(machine.disk, kit_, state_, [this](int number) { showMessage(number); }),
      interpreter_(files_, tables_, batch_, machine.programs, *this, state_.location),
      display_(kit_.video(), kit_.windows(), kit_.mainScreen(), kit_.settings(), tables_, state_),
      timeScreen_(dateTime_, input_, kit_.settings(), kit_.video(), kit_.windows(), kit_.mainScreen(), [this] { display_.closeBox(); }),
      // F1's help viewer arrives with the help file; until then F1 in a field shows nothing.
      fields_(kit_.video(), kit_.settings(), kit_.mainScreen(), input_, {}),
      logon_(users_, fields_, kit_, tables_, state_, [this](int number) { showMessage(number); }),
      navigator_(state_, tables_, files_, display_, kit_, input_, messages_, timeScreen_, machine.programs, machine.clock,
                 logon_, fields_) {}

System::~System() = default;

int System::run() {
  if (arguments_.size() != 1) return 0;
  startUp();
  passLoop();
  kit_.video().restoreVideoAtExit();
  machine_.dos.restoreBreak();
  return 0;
}

void System::startUp() {
  state_.helpFileName = "QV.HLP";
  state_.menuListFileName = "QV.MNU";
  state_.windowFileName = "QV.IDF";

  const char drive = static_cast<char>('A' + machine_.disk.currentDrive());
  state_.startupDrive = std::string(1, drive) + ":";
  state_.startupDirectory = Head(machine_.disk.currentDirectory(), 40);
  state_.startupPath = Head(state_.startupDrive + state_.startupDirectory, 80);
  state_.startupDriveNumber = static_cast<std::uint8_t>(drive - 64);

  kit_.initScreenKit(state_.windowFileName, this);

  machine_.dos.disableBreak();
  state_.loggedOn = false;

  state_.launchCode = Head(arguments_[0], 24);
  if (state_.launchCode.empty()) state_.launchCode.chars[0] = '\0';

  users_.OpenUserFile();
  if (state_.modeLetter() == '~') {
    users_.ResetCurrentUser(false);
    state_.setModeLetter('L');
  } else {
    state_.loggedOn = true;
  }
  users_.ReadCurrentUser();
  users_.CloseUserFile();
}

void System::prepare() {
  // A leftover batch goes, even one that cannot be read.
  DosError error = machine_.disk.erase(batchFileName);
  if (error && error != dos::fileNotFound) throw RuntimeError{error};
  state_.leaveRequested = false;
  files_.loadLocation(state_.location);
}

void System::passLoop() {
  // In mode X each pass runs the option at the location; a location run twice
  // without leaving anything for the launcher would repeat without end, so the
  // run ends instead.
  std::set<std::tuple<int, int, int, int>> executedInModeX;
  auto key = [](const MenuLocation& l) { return std::make_tuple(int{l.level}, int{l.page}, int{l.box}, int{l.option}); };

  enum class Step { readLocation, prepare, choose };
  Step step = Step::readLocation;
  for (;;) {
    if (step == Step::readLocation) state_.location = state_.locationFromLaunchCode();
    if (step != Step::choose) {
      prepare();
      if (isMode(state_.modeLetter(), 'J') || isMode(state_.modeLetter(), 'L')) {
        kit_.mainScreen().paintMainScreen(tables_.page(state_.location.page).title.view());
        users_.ShowCurrentUserLine();
      }
    }

    state_.runAllowed = true;
    const bool modeX = isMode(state_.modeLetter(), 'X');
    if (modeX) {
      state_.chosenOption = static_cast<std::int16_t>(state_.location.option + (state_.location.box - 1) * optionsPerBox);
    } else {
      state_.chosenOption = showMenus();
      if (state_.chosenOption == 0) state_.leaveRequested = true;
    }

    if (state_.chosenOption > 0) {
      state_.emptyLaunchCode();
      if (!state_.runAllowed) {
        step = Step::prepare;
        continue;
      }
      if (modeX) executedInModeX.insert(key(state_.location));
      TranslationOutcome outcome = interpreter_.TranslateCommandString();
      state_.BatchHasContent = outcome.batchHasContent;
      state_.TranslationCancelled = outcome.translationCancelled;
      if (state_.TranslationCancelled) {
        step = Step::readLocation;
        continue;
      }
      if (state_.BatchHasContent) state_.leaveRequested = true;
    }

    if (state_.leaveRequested) break;
    files_.loadLocation(state_.location);
    if (modeX && executedInModeX.count(key(state_.location))) break;
    step = Step::choose;
  }
}

std::int16_t System::showMenus() {
  display_.drawPage(true);
  display_.showMenu();
  return navigator_.runNavigator();
}

void System::buildCalendarNames() { dateTime_.buildCalendarNames(); }

bool System::resetMouse() { return input_.resetMouse(); }

void System::showMessage(int number) { messages_.showMessage(number); }

std::string System::commandProcessor() { return kit_.settings().string(setting::commandProcessor); }

// The screen under a run-now program is kept apart from window 1's slot, which
// the screen blanker takes while the system waits for the key afterwards.
void System::runNowBegin() {
  runNowScreen_.resize(VideoKit::blockBytes(1, 1, screenColumns, screenRows));
  kit_.video().saveBlock(1, 1, screenColumns, screenRows, runNowScreen_);
  kit_.video().setFullWindow();
  kit_.video().setTextColours(7, 0);
  kit_.video().clearWindow();
}

void System::runNowEnd(bool commandProcessor) {
  static const std::string prompt = "Any Key to Return to Quorvantellis...";
  if (commandProcessor) kit_.video().writeLine("");
  kit_.video().setTextAttribute(0x83);
  kit_.video().writeText(prompt);
  machine_.programs.holdOutput(prompt);
  input_.readKey();
  kit_.video().restoreBlock(1, 1, screenColumns, screenRows, runNowScreen_);
}

// The prompt window arrives with the prompts and variables of the command language.
void System::closePromptWindow() {}

RunOutcome runSystem(Machine machine, const std::vector<std::string>& arguments) {
  try {
    System system(machine, arguments);
    return {system.run(), {}};
  } catch (const RunEnded& ended) {
    return {ended.exitCode, {}};
  } catch (const RuntimeError& error) {
    return {error.code, "Runtime error " + std::to_string(error.code)};
  } catch (const std::bad_alloc&) {
    return {dos::heapOverflow, "Runtime error " + std::to_string(dos::heapOverflow)};
  }
}

}  // namespace qv
