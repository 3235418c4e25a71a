#include "fields/text_field_editor.h"

#include <algorithm>

#include "fields/field_help.h"
#include "screen/keyboard_input.h"
#include "screen/video_kit.h"
#include "settings/settings_tables.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr int tabStep = 5;
constexpr int lastColumn = 80;

bool endsEdit(std::uint8_t key) {
  return key == key::ctrlE || key == key::enter || key == key::ctrlX || key == key::ctrlZ;
}

std::uint8_t applyCase(std::uint8_t key, CaseMode caseMode) {
  const char c = static_cast<char>(key);
  if (caseMode == CaseMode::upper) return static_cast<std::uint8_t>(upperCase(c));
  if (caseMode == CaseMode::lower) return static_cast<std::uint8_t>(lowerCaseChar(c));
  return key;
}

// What the field shows: the text, or for a masked field one mark for each
// character before the cursor, so neither the characters nor the length behind
// the cursor can be read off the screen.
std::string shownText(const std::string& text, bool masked, std::size_t cursorPos) {
  if (!masked) return text;
  return std::string(std::min(cursorPos, text.size()), TextFieldEditor::maskChar);
}

}  // namespace

TextFieldEditor::TextFieldEditor(VideoKit& video, const SettingsTables& settings, MainScreen& mainScreen,
                                 KeyboardInput& input, ShowHelpTopic help)
    : video_(video), settings_(settings), mainScreen_(mainScreen), input_(input), help_(std::move(help)) {}

void TextFieldEditor::editTextField(std::string& value, const Field& field) {
  const ColourSet& colours = settings_.colourSet(field.window);
  const std::uint8_t editing = VideoKit::makeAttr(colours.accentFore, colours.bodyBack);
  const auto width = static_cast<std::size_t>(field.width);
  // A masked field starts blank whatever it is handed: its value is never drawn.
  video_.writeAt(field.column, field.row, editing, padRight(field.masked ? std::string() : value, ' ', width));
  runLineEditor(value, field, colours.accentFore, colours.bodyBack);
  if (!field.masked) {
    video_.writeAt(field.column, field.row, VideoKit::makeAttr(colours.bodyFore, colours.bodyBack),
                   padRight(value, ' ', width));
  }
}

std::uint8_t TextFieldEditor::runLineEditor(std::string& value, const Field& field, std::uint8_t editFore,
                                            std::uint8_t editBack) {
  const bool hidden = field.masked;
  const int column = field.column;
  const int row = field.row;
  const auto fieldWidth = static_cast<std::size_t>(field.width);
  const std::uint8_t editing = VideoKit::makeAttr(editFore, editBack);
  std::string text = value;
  std::size_t cursorPos = 0;
  std::uint8_t key = 0;

  auto redraw = [&] {
    video_.writeAt(column, row, editing, padRight(shownText(text, hidden, cursorPos), ' ', fieldWidth));
  };

  video_.setFullWindow();
  // The caret shows only while a field edits.
  video_.showCursor(true);
  do {
    video_.setTextColours(editFore, editBack);
    // Tab can carry the cursor past the field and the screen; it is shown at
    // the last column then.
    const TextWindow& w = video_.textWindow();
    const int cursorColumn = std::min<int>(column + static_cast<int>(cursorPos), lastColumn);
    video_.moveCursor(cursorColumn - w.left + 1, row - w.top + 1);

    key = applyCase(input_.readKey(), field.caseMode);
    if (key >= 32 && key <= 126) {
      if (cursorPos < fieldWidth) {
        if (text.size() >= fieldWidth) text.pop_back();
        ++cursorPos;
        text.insert(std::min(cursorPos - 1, text.size()), 1, static_cast<char>(key));
        video_.writeAt(column, row, editing, shownText(text, hidden, cursorPos));
      }
    } else if (key == key::tab) {
      if (cursorPos < text.size()) {
        cursorPos += tabStep;
        redraw();
      }
    } else if (key == key::backspace) {
      if (cursorPos > 0) {
        if (cursorPos <= text.size()) text.erase(cursorPos - 1, 1);
        --cursorPos;
        redraw();
      }
    } else if (key == 0) {
      // Also the 0 of a keystroke that only ended the screen blanker: the next
      // keystroke is then taken as a scan code.
      key = input_.readKey();
      switch (key) {
        case scan::del:
          if (cursorPos < text.size()) {
            text.erase(cursorPos, 1);
            if (hidden) {
              redraw();
            } else {
              video_.writeAt(column + static_cast<int>(cursorPos), row, editing, text.substr(cursorPos) + " ");
            }
          }
          break;
        case scan::left:
          if (cursorPos > 0) --cursorPos;
          redraw();
          break;
        case scan::right:
          if (cursorPos < text.size()) ++cursorPos;
          redraw();
          break;
        case scan::home:
          cursorPos = 0;
          redraw();
          break;
        case scan::end:
          cursorPos = trimRight(text, ' ').size();
          redraw();
          break;
        case scan::f8:
          if (cursorPos < text.size()) text.erase(cursorPos);
          redraw();
          break;
        case scan::f1: showFieldHelp(mainScreen_, video_, help_, field.helpKey); break;
        default: break;
      }
    }
  } while (!endsEdit(key));
  video_.showCursor(false);

  value = head(trimRight(text, ' '), valueLimit);
  return key;
}

}  // namespace qv
