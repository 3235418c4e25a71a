#pragma once
#include <string>

#include "command/batch_file.h"
#include "command/code_family_unit.h"

namespace qv {

// Lines that go into the batch as they are or as a fixed line: plain lines,
// [*] (REM), [-] and [+] (ECHO OFF and ON), [E] (ECHO).
class BatchLines : public CodeFamilyUnit {
 public:
  explicit BatchLines(BatchFile& batch) : batch_(batch) {}

  LineFlow writePlain(const std::string& line, TranslationState& translation);
  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;

 private:
  BatchFile& batch_;
};

}  // namespace qv
