#include "shell/command_screen.h"

#include "platform/programs.h"
#include "screen/keyboard_input.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"

namespace qv {

CommandScreen::CommandScreen(ScreenKit& kit, KeyboardInput& input, Messages& messages, Programs& programs)
    : kit_(kit), input_(input), messages_(messages), programs_(programs) {}

void CommandScreen::showMessage(int number) { messages_.showMessage(number); }

std::string CommandScreen::commandProcessor() { return kit_.settings().string(setting::commandProcessor); }

// The screen under a run-now program is kept apart from window 1's slot, which
// the screen blanker takes while the system waits for the key afterwards.
void CommandScreen::runNowBegin() {
  runNowScreen_.resize(VideoKit::blockBytes(1, 1, screenColumns, screenRows));
  kit_.video().saveBlock(1, 1, screenColumns, screenRows, runNowScreen_);
  kit_.video().setFullWindow();
  kit_.video().setTextColours(7, 0);
  kit_.video().clearWindow();
}

void CommandScreen::runNowEnd(bool commandProcessor) {
  static const std::string prompt = "Any Key to Return to Quorvantellis...";
  if (commandProcessor) kit_.video().writeLine("");
  kit_.video().setTextAttribute(0x83);
  kit_.video().writeText(prompt);
  programs_.holdOutput(prompt);
  input_.readKey();
  kit_.video().restoreBlock(1, 1, screenColumns, screenRows, runNowScreen_);
}

// The prompt window arrives with the prompts and variables of the command language.
void CommandScreen::closePromptWindow() {}

}  // namespace qv
