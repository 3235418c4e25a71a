#pragma once
#include <string>

namespace qv {

// What a translation needs from the screen and the settings while it runs.
class CommandHost {
 public:
  virtual ~CommandHost() = default;
  virtual void showMessage(int number) = 0;
  // Path of the command processor (string setting 2).
  virtual std::string commandProcessor() = 0;
  // Before a run-now program: save the whole screen and clear it.
  virtual void runNowBegin() = 0;
  // After it: (an empty line after the command processor), the return line,
  // a key, and the saved screen back.
  virtual void runNowEnd(bool commandProcessor) = 0;
  // End of a translation: the prompt window goes, the screen under it comes back.
  virtual void closePromptWindow() = 0;
};

}  // namespace qv
