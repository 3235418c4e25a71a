/*
 * Runs a program during the translation instead of leaving it to the batch, then ends the
 * translation. The sub-code chooses between a direct start and the command processor. The screen
 * is set aside before the run and comes back after a key.
 */
#include "command/run_now.h"

#include "text/text_helpers.h"

namespace qv {

LineFlow RunNow::processLine(char, const std::string& line, TranslationState& translation) {
  const char subCode = upperCase(charAt(line, 5));
  // Any other sub-code leaves the batch and the screen untouched.
  if (subCode != 'N' && subCode != 'D') return LineFlow::next;
  const std::string command = tail(line, 7);
  batch_.discard();
  // The batch is gone, so nothing is left for the launcher whatever came before.
  translation.batchHasContent = false;
  saveAndClearScreen();
  if (subCode == 'N') {
    // The first blank ends the path: "[R] N EDIT.EXE A B" runs EDIT.EXE with the parameters "A B".
    std::string::size_type blank = command.find(' ');
    std::string path = blank == std::string::npos ? command : command.substr(0, blank);
    std::string parameters = blank == std::string::npos ? std::string() : command.substr(blank + 1);
    if (!path.empty()) programs_.run(path, parameters);
  } else {
    // "/C" makes the command processor carry out the one command and then exit, which also allows
    // its built-in commands.
    programs_.run(settings_.string(setting::commandProcessor), "/C " + command);
  }
  waitAndRestoreScreen(subCode == 'D');
  return LineFlow::end;
}

void RunNow::saveAndClearScreen() {
  windows_.setScreenAside();
  video_.setFullWindow();
  video_.setTextColours(7, 0);
  video_.clearWindow();
}

void RunNow::waitAndRestoreScreen(bool commandProcessor) {
  static const std::string prompt = "Any Key to Return to Quorvantellis...";
  if (commandProcessor) video_.writeLine("");
  video_.setTextAttribute(0x83);
  video_.writeText(prompt);
  programs_.holdOutput(prompt);
  // Waiting here keeps the program's output readable until the old screen covers it.
  input_.readKey();
  windows_.putScreenBack();
}

}  // namespace qv
