#pragma once
#include <string>

#include "command/translation_state.h"

namespace qv {

// After a line: go on with the next, or end the translation here.
enum class LineFlow { next, end };

// The unit of one family of codes. The interpreter hands it every code line
// whose code the code table gives to that family.
class CodeFamilyUnit {
 public:
  virtual ~CodeFamilyUnit() = default;
  // `line` is entry `translation.currentLine` of the line table, `code` its
  // code letter upper-cased.
  virtual LineFlow processLine(char code, const std::string& line, TranslationState& translation) = 0;
};

}  // namespace qv
