#pragma once
#include <string>

#include "command/batch_file.h"
#include "command/code_family_unit.h"
#include "command/command_host.h"
#include "platform/programs.h"

namespace qv {

// [R] N runs a program and [R] D a command of the command processor at once,
// while the system waits; the batch is dropped and the translation ends.
class RunNow : public CodeFamilyUnit {
 public:
  RunNow(BatchFile& batch, Programs& programs, CommandHost& host) : batch_(batch), programs_(programs), host_(host) {}

  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;

 private:
  BatchFile& batch_;
  Programs& programs_;
  CommandHost& host_;
};

}  // namespace qv
