/*
 * Ends a translation by settling where the menus continue. A [J] line with no batch content before
 * it loads the target page and sets the shared location at once; after batch lines it writes a QVL
 * line instead, as the other codes do. Lines behind any of these codes are not translated.
 */
#include "command/relaunch_and_jumps.h"

#include <algorithm>

#include "command/code_line.h"
#include "text/text_helpers.h"

namespace qv {

LineFlow RelaunchAndJumps::processLine(char code, const std::string& line, TranslationState& translation) {
  switch (code) {
    case 'J': return jump(line, translation);
    // The mode letter follows "QVL " in the batch line, and '~' is passed on as '^'.
    case '~': return relaunch(line, '^', translation);
    case 'L': return relaunch(line, 'L', translation);
    case 'X': return relaunch(line, 'X', translation);
    default: return LineFlow::next;
  }
}

LineFlow RelaunchAndJumps::jump(const std::string& line, TranslationState& translation) {
  // The batch lines before this one have yet to run, so the menus cannot move now and the jump
  // goes behind them.
  if (translation.batchHasContent) {
    batch_.writeLine(line, "QVL L" + locationArgument(line));
    return LineFlow::end;
  }
  // "[J] 021305" means level 2, page 1, box 3, option 5. Digits that are missing read as 0 and are
  // raised to 1.
  int level = std::max(1, digitsAt(line, 5, 2));
  int page = std::max(1, digitsAt(line, 7, 1));
  files_.loadOptions(level, page);
  int box = std::clamp(digitsAt(line, 8, 1), 1, 6);
  files_.loadBoxes(level, page);
  int option = std::max(1, digitsAt(line, 9, 2));
  // The boxes of the new page must be loaded by now, because the limit comes from the target box.
  option = std::min(option, tables_.box(box).shownOptions());
  state_.location = MenuLocation{static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(page),
                                 static_cast<std::uint8_t>(box), static_cast<std::uint8_t>(option)};
  return LineFlow::end;
}

LineFlow RelaunchAndJumps::relaunch(const std::string& line, char mode, TranslationState& translation) {
  translation.batchHasContent = true;
  const std::string prefix = std::string("QVL ") + mode;
  if (mode == 'X') {
    batch_.writeLine(line, prefix + locationArgument(line));
    return LineFlow::end;
  }
  const char subCode = upperCase(charAt(line, 5));
  // "[L]" and "[L] I" both give "QVL L011101": level 1, page 1, box 1, option 1. "[L] C" names the
  // current location, and a line of ten characters brings its own six digits.
  if (line.size() == 3 || (line.size() == 5 && subCode == 'I')) {
    batch_.writeLine(line, prefix + "011101");
  } else if (line.size() == 5 && subCode == 'C') {
    batch_.writeLine(line, prefix + locationDigits(state_.location));
  } else if (line.size() == 10) {
    batch_.writeLine(line, prefix + locationArgument(line));
  }
  return LineFlow::end;
}

}  // namespace qv
