#pragma once
#include <string>

#include "command/batch_file.h"
#include "command/code_family_unit.h"
#include "platform/programs.h"
#include "screen/keyboard_input.h"
#include "screen/video_kit.h"
#include "screen/windows.h"
#include "settings/settings_tables.h"

namespace qv {

// [R] N runs a program and [R] D a command of the command processor at once,
// while the system waits; the batch is dropped and the translation ends.
class RunNow : public CodeFamilyUnit {
 public:
  RunNow(BatchFile& batch, Programs& programs, const SettingsTables& settings, VideoKit& video, Windows& windows,
         KeyboardInput& input)
      : batch_(batch), programs_(programs), settings_(settings), video_(video), windows_(windows), input_(input) {}

  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;

 private:
  void saveAndClearScreen();
  // (An empty line after the command processor), the return line, a key, and
  // the saved screen back.
  void waitAndRestoreScreen(bool commandProcessor);

  BatchFile& batch_;
  Programs& programs_;
  const SettingsTables& settings_;
  VideoKit& video_;
  Windows& windows_;
  KeyboardInput& input_;
};

}  // namespace qv
