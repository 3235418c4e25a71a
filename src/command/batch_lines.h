#pragma once
#include <string>

#include "command/batch_file.h"
#include "command/code_family_unit.h"

namespace qv {

class Messages;

// Lines that go into the batch as they are or as a fixed line: plain lines,
// [*] (REM), [-] and [+] (ECHO OFF and ON), [E] (ECHO).
class BatchLines : public CodeFamilyUnit {
 public:
  BatchLines(BatchFile& batch, Messages& messages) : batch_(batch), messages_(messages) {}

  // With its references to variables and results replaced. A line whose typed
  // text cannot be kept from the shell within a batch line ends the
  // translation with no batch at all, and the user is told.
  LineFlow writePlain(const std::string& line, TranslationState& translation);
  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;

 private:
  BatchFile& batch_;
  Messages& messages_;
};

}  // namespace qv
