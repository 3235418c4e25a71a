/*
 * Turns plain lines and fixed-text codes into batch lines, recording in the shared translation
 * state whether the batch has content.
 */
#include "command/batch_lines.h"

#include "command/typed_text.h"
#include "command/variables.h"
#include "screen/messages.h"
#include "text/text_helpers.h"

namespace qv {

LineFlow writePlainLine(BatchFile& batch, Messages& messages, const std::string& line, TranslationState& translation) {
  const GuardedLine guarded = batchLineFor(substituteReferences(line, translation.variables));
  if (!guarded.text) {
    // Half of what the command string asks for is never handed to the launcher.
    translation.batchHasContent = false;
    // The flag is already cleared here, so lines accepted earlier do not count as content either.
    messages.showMessage(guarded.refusal);
    return LineFlow::end;
  }
  const std::string& text = *guarded.text;
  translation.batchHasContent = true;
  // The substituted text also decides the echo prefix, as it is what the batch will hold.
  batch.writeLine(text, text);
  return LineFlow::next;
}

LineFlow BatchLines::processLine(char code, const std::string& line, TranslationState& translation) {
  std::string text;
  switch (code) {
    case '*': text = "REM " + tail(line, 5); break;
    case '-': text = "ECHO OFF"; break;
    case '+': text = "ECHO ON"; break;
    case 'E': text = "ECHO " + tail(line, 5); break;
    // Other codes write nothing and leave batchHasContent as it was.
    default: return LineFlow::next;
  }
  translation.batchHasContent = true;
  batch_.writeLine(line, text);
  return LineFlow::next;
}

}  // namespace qv
