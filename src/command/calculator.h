#pragma once
#include <string>

#include "command/code_family_unit.h"

namespace qv {

// [C] x op y calculates into the next result (#1 to #9, and #9 again from the
// tenth on); [C] 0 clears the operands. An operand that is not a number keeps the value it had, so a
// chain can go on from the last calculation: [C] 10 * 3, then [C] a / 2.
class Calculator : public CodeFamilyUnit {
 public:
  static constexpr std::size_t wordWidth = 20;

  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;
};

}  // namespace qv
