/*
 * Carries out one pop-up operation on the menu box and option at the current location, writes the
 * result to the menu files and enters it in the audit record. Edits go straight into the shared
 * menu tables; saving then passes them to the file layer, which may report that the option now has
 * another number or that there was a conflict. The location is shared state that both the
 * operations and the saving can move. A record is made only if the count of whole saves rose
 * during the operation.
 */
#include "editor/menu_maker.h"

#include <string>

#include "editor/option_editor.h"
#include "lists/system_menus.h"
#include "menu/menu_display.h"
#include "menu/menu_files.h"
#include "menu/menu_tables.h"
#include "screen/main_screen.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "screen/window_numbers.h"
#include "session/menu_location.h"
#include "session/shell_state.h"

namespace qv {

namespace {

struct Texts {
  const char* header = "[ML.01]";
  const char* helpKey = "MAK";
};
constexpr Texts texts{};

// The operations as the audit record names them, in the order of the pop-up.
constexpr const char* operationNames[] = {"",           "add-option",  "edit-option",  "insert-option", "delete-option",
                                          "cut-option", "copy-option", "paste-option", "delete-box",    "cut-box",
                                          "copy-box",   "paste-box"};

}  // namespace

MenuMaker::MenuMaker(MenuTables& tables, MenuFiles& files, MenuDisplay& display, SystemMenus& menus, Messages& messages,
                     ScreenKit& kit, ShellState& state, OptionEditor& optionEditor, AuditLog& audit)
    : tables_(tables),
      files_(files),
      display_(display),
      menus_(menus),
      messages_(messages),
      kit_(kit),
      state_(state),
      optionEditor_(optionEditor),
      audit_(audit) {
  // The option buffer lives in the shared tables, so building this object resets it there as well.
  clearOptionClipboard();
  clearBoxClipboard();
}

void MenuMaker::clearOptionClipboard() {
  optionClipboard_.filled = false;
  // The contents go together with the flag, though pasting looks only at the flag.
  tables_.optionBuffer = MenuOption::defaults();
}

void MenuMaker::clearBoxClipboard() { boxClipboard_ = BoxClipboard{}; }

MenuBox& MenuMaker::box() { return tables_.box(state_.location.box); }

MenuOption& MenuMaker::option(int o) { return tables_.option(state_.location.box, o); }

void MenuMaker::runMenuMaker() {
  display_.drawLocationDisplay();
  kit_.mainScreen().showModeLabel(modelabel::edit);
  const int operation = menus_.pickFromPopup(true, true, 1, state_.menuListFileName, texts.header, texts.helpKey);
  // The two deletes ask first, over the open box.
  if (operation != deleteOption && operation != deleteBox) closeBox();
  // Nothing was chosen: the box is already closed, and nothing is saved or recorded.
  if (operation == 0) return;
  carryOut(operation);
  kit_.windows().closeWindow(window::optionEditor);
}

// Runs once per chosen operation: from runMenuMaker() as a rule, but for the two deletes from
// carryOut(), after the question is answered either way.
void MenuMaker::closeBox() {
  display_.drawBoxButton(state_.location.box, false);
  display_.closeBox();
}

void MenuMaker::carryOut(int operation) {
  const int count = box().shownOptions();
  // A reference, so assigning to it moves the location itself, and save() can change it too.
  // `actedOn` keeps the place where the user stood.
  std::uint8_t& current = state_.location.option;
  const int actedOn = current;
  // Copied now, because the operation may blank or replace both texts before the record is made.
  const std::string textBefore = option(current).optionText.str();
  const std::string padBefore = box().padText.str();
  const int savesBefore = saves_;
  switch (operation) {
    case addOption:
      // With the box full nothing is added, saved or recorded, and no message appears.
      if (count < optionsPerBox) {
        box().optionCount = static_cast<std::uint8_t>(count + 1);
        ++box().listBottom;
        // The new option goes last: with 3 options the count becomes 4 and option 4 is edited.
        current = box().optionCount;
        editAndSave();
      }
      break;
    case editOption:
      if (count > 0) {
        editAndSave();
      } else {
        messages_.showMessage(message::noOptionToEdit);
      }
      break;
    case insertOption:
      if (makeRoom()) editAndSave();
      break;
    case deleteOption: {
      const bool sure = messages_.askYesNo(question::deleteOption, "");
      closeBox();
      if (sure) {
        removeCurrentOption();
        save();
        // Set after save(), which may itself move the option, so option 1 is current even when the
        // write failed.
        current = 1;
      }
      break;
    }
    case cutOption:
    case copyOption:
      clearOptionClipboard();
      // Must come before the cut below, which blanks this option in the tables.
      tables_.optionBuffer = option(current);
      optionClipboard_.filled = true;
      if (operation == cutOption) {
        removeCurrentOption();
        current = 1;
      }
      // A copy leaves the box as it was but is saved as well, which is what gives it an audit
      // record.
      save();
      break;
    case pasteOption:
      if (!optionClipboard_.filled) {
        messages_.showMessage(message::optionPasteEmpty);
      } else if (makeRoom()) {
        // Fills the place makeRoom() has just blanked. The buffer stays filled, so the option can
        // be pasted again.
        option(current) = tables_.optionBuffer;
        save();
      }
      break;
    case deleteBox: {
      const bool sure = messages_.askYesNo(question::deleteBox, "");
      closeBox();
      if (sure) {
        emptyBox();
        save();
      }
      break;
    }
    case cutBox:
    case copyBox:
      clearBoxClipboard();
      boxClipboard_.filled = true;
      // Slot 0 stays unused, so that the index is the option number. Unused options are copied
      // too.
      for (int o = 1; o <= optionsPerBox; ++o) boxClipboard_.options[static_cast<std::size_t>(o)] = option(o);
      boxClipboard_.padText = box().padText;
      boxClipboard_.optionCount = box().optionCount;
      boxClipboard_.listBottom = box().listBottom;
      // Only once all is copied, since this resets the options, count, list bottom and pad text.
      if (operation == cutBox) emptyBox();
      save();
      break;
    case pasteBox:
      if (!boxClipboard_.filled) {
        messages_.showMessage(message::boxPasteEmpty);
        break;
      }
      for (int o = 1; o <= optionsPerBox; ++o) option(o) = boxClipboard_.options[static_cast<std::size_t>(o)];
      box().padText = boxClipboard_.padText;
      box().optionCount = boxClipboard_.optionCount;
      box().listBottom = boxClipboard_.listBottom;
      save();
      break;
    default: break;
  }
  // An added option is recorded under its new number, not the one the user stood on. A failed or
  // conflicting save leaves `saves_` unchanged and so makes no record.
  if (saves_ != savesBefore) recordSave(operation, operation == addOption ? current : actedOn, textBefore, padBefore);
}

void MenuMaker::recordSave(int operation, int optionNumber, const std::string& textBefore,
                           const std::string& padBefore) {
  // A copy, so that the record can name another option without moving the current one.
  MenuLocation at = state_.location;
  at.option = static_cast<std::uint8_t>(optionNumber);
  std::vector<AuditField> fields{{"operation", operationNames[operation]}};
  // What was taken out or copied is told by the text saved beforehand; the other operations are
  // told by what the tables hold now.
  switch (operation) {
    case deleteOption:
    case cutOption:
    case copyOption: fields.push_back({"text", textBefore}); break;
    case deleteBox:
    case cutBox:
    case copyBox: fields.push_back({"pad", padBefore}); break;
    case pasteBox: fields.push_back({"pad", box().padText.str()}); break;
    default: fields.push_back({"text", option(optionNumber).optionText.str()}); break;
  }
  audit_.recordAt(locationDigits(at), AuditEvent::menuSaved, std::move(fields));
}

void MenuMaker::editAndSave() {
  optionEditor_.editOption();
  kit_.mainScreen().showHelpLine(helpline::none);
  save();
}

// Returns false, with nothing changed, when the box is full. With 3 options and the current one 2,
// option 3 goes to 4 and 2 to 3, place 2 is blanked and the count becomes 4.
bool MenuMaker::makeRoom() {
  const int count = box().shownOptions();
  if (count >= optionsPerBox) return false;
  const int current = state_.location.option;
  // Runs from the last option down, so that none is overwritten before it has been moved.
  for (int o = count; o >= current; --o) option(o + 1) = option(o);
  box().optionCount = static_cast<std::uint8_t>(count + 1);
  ++box().listBottom;
  tables_.blankOption(state_.location.box, current);
  return true;
}

// With 4 options and the current one 2, option 3 goes to 2 and 4 to 3, place 4 is blanked and the
// count becomes 3. In an empty box the count and list bottom stay as they are, so neither drops
// below its empty value.
void MenuMaker::removeCurrentOption() {
  const int count = box().shownOptions();
  const int current = state_.location.option;
  tables_.blankOption(state_.location.box, current);
  if (count > current) {
    for (int o = current + 1; o <= count; ++o) option(o - 1) = option(o);
    tables_.blankOption(state_.location.box, count);
  }
  if (count > 0) {
    box().optionCount = static_cast<std::uint8_t>(count - 1);
    --box().listBottom;
  }
}

// An empty box has no option but the first to stand on.
void MenuMaker::emptyBox() {
  for (int o = 1; o <= optionsPerBox; ++o) tables_.blankOption(state_.location.box, o);
  box().optionCount = 0;
  box().listBottom = static_cast<std::uint8_t>(box().listTop + 2);
  box().padText = "";
  state_.location.option = 1;
}

DosError MenuMaker::save() {
  MenuLocation& l = state_.location;
  // All three files or none; the tables stay as edited, and the next change
  // writes them all again.
  SavedEdits saved;
  const DosError error = files_.saveEdits(l.level, l.page, l.box, &saved);
  if (error) {
    messages_.showMessage(message::writeError);
    return error;
  }
  // The box is shown as the file holds it now; the option stands where it went.
  if (saved.ourOption) l.option = static_cast<std::uint8_t>(saved.ourOption);
  const int count = box().shownOptions();
  // The count may have shrunk below the current option; an empty box still gives 1, as option
  // numbers start there.
  if (l.option > count) l.option = static_cast<std::uint8_t>(count < 1 ? 1 : count);
  if (saved.conflict) {
    // What was typed for the option that could not be saved waits to be pasted.
    if (saved.kept) {
      // This replaces whatever option was cut or copied before.
      tables_.optionBuffer = *saved.kept;
      optionClipboard_.filled = true;
    }
    std::string name = "Box " + std::to_string(l.box);
    // A conflict without an option number is reported for the box alone: "Box 3" rather than "Box
    // 3, Option 5".
    if (saved.conflictOption) name += ", Option " + std::to_string(saved.conflictOption);
    messages_.showMessage(message::changedMeanwhile, name);
  } else {
    ++saves_;  // what the record tells: a change that was written
  }
  return error;
}

}  // namespace qv
