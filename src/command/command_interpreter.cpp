#include "command/command_interpreter.h"

#include "screen/messages.h"
#include "text/text_helpers.h"

namespace qv {

CommandInterpreter::CommandInterpreter(MenuFiles& files, MenuTables& tables, ShellState& state, BatchFile& batch,
                                       Programs& programs, Clock& clock, ScreenKit& kit, VideoBios& bios,
                                       KeyboardInput& input, Messages& messages, TextFieldEditor& fields,
                                       NumberFieldEditor& numbers, std::function<void()> repaintScreen,
                                       AuditLog& audit)
    : tables_(tables),
      state_(state),
      batch_(batch),
      messages_(messages),
      batchLines_(batch, messages),
      relaunchAndJumps_(batch, files, tables, state),
      repeatAndInclude_(lines_, files, tables),
      runNow_(batch, programs, kit.settings(), kit.video(), kit.windows(), input),
      prompts_(kit.windows(), kit.video(), kit.settings(), input, clock, fields, numbers),
      timer_(kit.windows(), kit.video(), kit.settings(), input, clock),
      settings_(kit, bios, messages, prompts_, std::move(repaintScreen), audit) {
  units_[static_cast<std::size_t>(CodeFamily::batchLines)] = &batchLines_;
  units_[static_cast<std::size_t>(CodeFamily::relaunchAndJumps)] = &relaunchAndJumps_;
  units_[static_cast<std::size_t>(CodeFamily::repeatAndInclude)] = &repeatAndInclude_;
  units_[static_cast<std::size_t>(CodeFamily::runNow)] = &runNow_;
  units_[static_cast<std::size_t>(CodeFamily::promptsAndVariables)] = &prompts_;
  units_[static_cast<std::size_t>(CodeFamily::calculator)] = &calculator_;
  units_[static_cast<std::size_t>(CodeFamily::commandTimer)] = &timer_;
  units_[static_cast<std::size_t>(CodeFamily::settingsCodes)] = &settings_;
}

TranslationOutcome CommandInterpreter::TranslateCommandString() {
  TranslationState translation;
  timer_.startTranslation();
  if (batch_.create() != dos::ok) messages_.showMessage(message::unableToCreateFile);

  const MenuOption& option = tables_.option(state_.location.box, state_.location.option);
  SplitCommandString(option.commandString.view(), lines_);

  for (int n = 1; n <= commandLineLimit && !lines_.line(n).empty(); ++n) {
    translation.currentLine = n;
    if (processLine(translation) == LineFlow::end || translation.TranslationCancelled) break;
  }
  finish(translation);
  return {translation.BatchHasContent, translation.TranslationCancelled};
}

LineFlow CommandInterpreter::processLine(TranslationState& translation) {
  const std::string& line = lines_.line(translation.currentLine);
  if (line[0] != '[') return batchLines_.writePlain(line, translation);
  const char code = UpperCaseChar(CharAt(line, 2));
  // Letters that are no code at all do nothing.
  CodeFamilyUnit* unit = units_[static_cast<std::size_t>(codeFamily(code))];
  return unit ? unit->processLine(code, line, translation) : LineFlow::next;
}

void CommandInterpreter::finish(TranslationState& translation) {
  prompts_.closePromptWindow();
  batch_.finish(translation.BatchHasContent);
  if (batch_.failed() && translation.BatchHasContent) {
    // The launcher must not run half a batch, nor think there is one.
    if (batch_.createError() == dos::ok) messages_.showMessage(message::writeError);
    translation.BatchHasContent = false;
  }
}

}  // namespace qv
