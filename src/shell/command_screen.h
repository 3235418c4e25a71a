#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "command/command_host.h"

namespace qv {

class KeyboardInput;
class Messages;
class Programs;
class ScreenKit;

// What a translation shows while it runs: its messages, the screen around a
// run-now program, and the prompt window's end.
class CommandScreen : public CommandHost {
 public:
  CommandScreen(ScreenKit& kit, KeyboardInput& input, Messages& messages, Programs& programs);

  void showMessage(int number) override;
  std::string commandProcessor() override;
  void runNowBegin() override;
  void runNowEnd(bool commandProcessor) override;
  void closePromptWindow() override;

 private:
  ScreenKit& kit_;
  KeyboardInput& input_;
  Messages& messages_;
  Programs& programs_;
  std::vector<std::uint8_t> runNowScreen_;
};

}  // namespace qv
