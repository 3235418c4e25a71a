#pragma once
#include <cstdint>

#include "command/variables.h"

namespace qv {

// The calculator's two operands and the result of its last calculation.
struct CalculatorMemory {
  double first = 0;
  double second = 0;
  double last = 0;
  int calculations = 0;
};

// What one translation carries from line to line; a new one for every translation.
struct TranslationState {
  int currentLine = 0;
  bool batchHasContent = false;
  bool translationCancelled = false;
  VariableTable variables;
  CalculatorMemory calculator;
  // The row inside the prompt window where the next prompt or text goes; it
  // wraps as a byte does.
  std::uint8_t promptRow = 0;
};

}  // namespace qv
