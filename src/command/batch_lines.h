#pragma once
#include <string>

#include "command/batch_file.h"
#include "command/code_family_unit.h"

namespace qv {

class Messages;

// A plain line (no code) goes into the batch with its references to variables
// and results replaced. A line whose typed text cannot be kept from the shell
// within a batch line ends the translation with no batch at all, and the user
// is told.
LineFlow writePlainLine(BatchFile& batch, Messages& messages, const std::string& line, TranslationState& translation);

// Codes that go into the batch as a fixed line: [*] (REM), [-] and [+] (ECHO
// OFF and ON), [E] (ECHO).
class BatchLines : public CodeFamilyUnit {
 public:
  explicit BatchLines(BatchFile& batch) : batch_(batch) {}

  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;

 private:
  BatchFile& batch_;
};

}  // namespace qv
