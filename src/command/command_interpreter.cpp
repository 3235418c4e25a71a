/*
 * Walks the command string of the selected option line by line, sending plain lines to the batch
 * and lines that begin with '[' to the unit of their code. The constructor builds the units and an
 * index from code byte to unit. A translation starts the units, creates the batch, splits the
 * string into the line table, walks it and finishes. One TranslationState goes through all these
 * calls and carries the current line, the batch flag and the cancel flag.
 */
#include "command/command_interpreter.h"

#include <algorithm>

#include "command/batch_file.h"
#include "command/batch_lines.h"
#include "command/code_table.h"
#include "menu/menu_tables.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "session/shell_state.h"
#include "text/text_helpers.h"

namespace qv {

CommandInterpreter::CommandInterpreter(CommandParts parts)
    : tables_(parts.tables),
      state_(parts.state),
      batch_(parts.batch),
      messages_(parts.messages),
      promptWindow_(parts.kit.windows()) {
  // Both structs are gone when the constructor returns, so a unit may keep references to the
  // objects behind them but not to the structs themselves.
  const CodeUnitParts unitParts{parts, lines_, promptWindow_};
  for (const CodeTableRow& row : codeTable()) {
    units_.push_back(row.makeUnit(unitParts));
    // The raw pointers stay valid when the vector grows, because only the owning pointers move and
    // not the units.
    for (char code : row.codes) unitOfCode_[static_cast<unsigned char>(code)] = units_.back().get();
  }
}

bool CommandInterpreter::timerArmed() const {
  return std::any_of(units_.begin(), units_.end(), [](const auto& unit) { return unit->armed(); });
}

TranslationOutcome CommandInterpreter::translateCommandString() {
  TranslationState translation;
  for (const auto& unit : units_) unit->startTranslation();
  // After a failed create the translation still goes on, so codes that need no batch take effect.
  if (batch_.create() != dos::ok) messages_.showMessage(message::unableToCreateFile);

  const MenuOption& option = tables_.option(state_.location.box, state_.location.option);
  splitCommandString(option.commandString.view(), lines_);

  // The entry is read anew on each pass, since [M] and [I] change the lines behind n while the
  // walk runs.
  for (int n = 1; n <= commandLineLimit && !lines_.line(n).empty(); ++n) {
    translation.currentLine = n;
    if (processLine(translation) == LineFlow::end || translation.translationCancelled) break;
  }
  finish(translation);
  return {translation.batchHasContent, translation.translationCancelled};
}

LineFlow CommandInterpreter::processLine(TranslationState& translation) {
  const std::string& line = lines_.line(translation.currentLine);
  // Reading line[0] needs a line that is not empty, which the loop above ensures.
  if (line[0] != '[') return writePlainLine(batch_, messages_, line, translation);
  const char code = upperCase(charAt(line, 2));
  // Letters that are no code at all do nothing.
  CodeFamilyUnit* unit = unitOfCode_[static_cast<unsigned char>(code)];
  return unit ? unit->processLine(code, line, translation) : LineFlow::next;
}

void CommandInterpreter::finish(TranslationState& translation) {
  promptWindow_.close();
  batch_.finish(translation.batchHasContent);
  // A failed create was reported at the start, so only a later failure gets a message here.
  if (batch_.failed() && translation.batchHasContent) {
    // The launcher must not run half a batch, nor think there is one.
    if (batch_.createError() == dos::ok) messages_.showMessage(message::writeError);
    translation.batchHasContent = false;
  }
}

}  // namespace qv
