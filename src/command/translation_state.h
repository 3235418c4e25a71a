#pragma once

namespace qv {

// What one translation carries from line to line; a new one for every translation.
struct TranslationState {
  int currentLine = 0;
  bool BatchHasContent = false;
  bool TranslationCancelled = false;
};

}  // namespace qv
