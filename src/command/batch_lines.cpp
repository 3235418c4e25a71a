#include "command/batch_lines.h"

#include "text/text_helpers.h"

namespace qv {

LineFlow BatchLines::writePlain(const std::string& line, TranslationState& translation) {
  translation.BatchHasContent = true;
  // References to variables and results are substituted here once prompts exist.
  batch_.writeLine(line, line);
  return LineFlow::next;
}

LineFlow BatchLines::processLine(char code, const std::string& line, TranslationState& translation) {
  std::string text;
  switch (code) {
    case '*': text = "REM " + Tail(line, 5); break;
    case '-': text = "ECHO OFF"; break;
    case '+': text = "ECHO ON"; break;
    case 'E': text = "ECHO " + Tail(line, 5); break;
    default: return LineFlow::next;
  }
  translation.BatchHasContent = true;
  batch_.writeLine(line, text);
  return LineFlow::next;
}

}  // namespace qv
