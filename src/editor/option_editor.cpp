/*
 * Draws the editing screen for the option at the current location, runs its fields one after
 * another, and then has the command string edited as separate lines. The round repeats until the
 * user confirms the data. Fields write into the shared menu tables as they are left, so they
 * survive a refusal, while the command string is replaced only on confirmation. The screen must be
 * drawn first, because that sets the window origin from which the fields take their positions.
 */
#include "editor/option_editor.h"

#include <algorithm>

#include "editor/command_line_editor.h"
#include "fields/number_field_editor.h"
#include "fields/text_field_editor.h"
#include "menu/menu_tables.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "screen/window_numbers.h"
#include "session/shell_state.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

struct Texts {
  const char* displayStrings = " Display Strings ";
  const char* informativeText = " Informative Text ";
  const char* securityLevels = " Security Levels ";
  const char* menuTitle = " Menu Title> ";
  const char* buttonText = "Button Text> ";
  const char* padText = "   Pad Text> ";
  const char* optionText = "Option Text> ";
  const char* security = "SecurityLevel>     AccessCode> ";
};
constexpr Texts texts{};

constexpr int editor = window::optionEditor;
constexpr std::uint8_t dividerLeft = 8, dividerRight = 73, upperDividerRow = 12, lowerDividerRow = 14;
// Serves both the mark and the typing field, so that the mark covers the field exactly.
constexpr std::size_t accessCodeWidth = 6;
constexpr std::size_t titleWidth = 55;
constexpr std::uint32_t confirmedPause = 400;

// The field editor works on a std::string, so the text is copied out and assigned back, whether or
// not it was changed.
template <std::size_t N>
void editText(TextFieldEditor& fields, PString<N>& text, const Field& field) {
  std::string value = text.str();
  fields.editTextField(value, field);
  text = value;
}

// Tells only whether there is a code: the mark has the same length for each code, and blanks of
// that length wipe an earlier mark.
std::string accessCodeMark(const MenuOption& option) {
  return option.hasAccessCode() ? std::string(accessCodeWidth, TextFieldEditor::maskChar)
                                : std::string(accessCodeWidth, ' ');
}

}  // namespace

OptionEditor::OptionEditor(MenuTables& tables, ShellState& state, ScreenKit& kit, Messages& messages,
                           TextFieldEditor& fields, NumberFieldEditor& numbers, Clock& clock,
                           CommandLineEditor& commandLines)
    : tables_(tables),
      state_(state),
      kit_(kit),
      messages_(messages),
      fields_(fields),
      numbers_(numbers),
      clock_(clock),
      commandLines_(commandLines) {}

void OptionEditor::editOption() {
  const MenuLocation& l = state_.location;
  MenuOption& option = tables_.option(l.box, l.option);
  drawScreen();
  // Command lines copied while editing an earlier option are not offered for this one.
  commandLines_.clearCommandClipboard();
  Windows& windows = kit_.windows();
  for (;;) {
    kit_.mainScreen().showHelpLine(helpline::editing);
    // The number is used for the dividers in drawScreen(), so it is released at the start of each
    // round.
    windows.closeWindow(window::dataEntry);
    editFields();
    // On N the lines are taken again from the command string, which waits for Y.
    splitCommandString(option.commandString.view(), lines_);
    commandLines_.openCommandWindow(lines_);
    const int count = commandLines_.editCommandLines(lines_);
    if (messages_.askYesNo(question::dataCorrect, "")) {
      std::string command;
      // Each line is followed by the separator, the last one too: lines A and B become A,
      // separator, B, separator. With a count of 0 the command string becomes empty.
      for (int i = 1; i <= count; ++i) command += lines_.line(i) + fieldSeparator;
      option.commandString = command;  // cut at 255
      break;
    }
  }
  clock_.pause(confirmedPause);
  windows.closeWindow(window::dataEntry);
  windows.closeWindow(editor);
  // The title may have been changed in the fields, and the top row still shows the old one.
  drawPageTitle();
}

void OptionEditor::drawScreen() {
  Windows& windows = kit_.windows();
  VideoKit& video = kit_.video();
  windows.openWindow(editor);
  // The data entry window is borrowed as a strip one row high, first on row 12 and then on row 14,
  // just to draw the dividers.
  for (std::uint8_t row : {upperDividerRow, lowerDividerRow}) {
    windows.defineWindow(window::dataEntry, editor, dividerLeft, row, dividerRight, row);
    windows.drawDivider(window::dataEntry);
  }
  // Read once the window is open and kept for editFields(), which must place its fields where the
  // values are drawn here.
  left_ = windows.windowDef(editor).left;
  top_ = windows.windowDef(editor).top;
  const int x = left_, y = top_;
  const ColourSet& c = windows.colourSetOfWindow(editor);
  const std::uint8_t title = VideoKit::makeAttr(c.barFore, c.barBack);
  video.writeAt(x + 3, y, title, texts.displayStrings);
  video.writeAt(x + 3, y + 5, title, texts.informativeText);
  video.writeAt(x + 3, y + 7, title, texts.securityLevels);
  const std::uint8_t label = VideoKit::makeAttr(c.accentBack, c.bodyBack);
  video.writeAt(x + 3, y + 1, label, texts.menuTitle);
  video.writeAt(x + 3, y + 2, label, texts.buttonText);
  video.writeAt(x + 3, y + 3, label, texts.padText);
  video.writeAt(x + 3, y + 4, label, texts.optionText);
  video.writeAt(x + 3, y + 8, label, texts.security);

  const MenuLocation& l = state_.location;
  const MenuPage& page = tables_.page(l.page);
  const MenuOption& option = tables_.option(l.box, l.option);
  const std::uint8_t value = VideoKit::makeAttr(c.bodyFore, c.bodyBack);
  // The labels start at x + 3 and are 13 characters long, so the values start at x + 16.
  video.writeAt(x + 16, y + 1, value, page.title.view());
  video.writeAt(x + 16, y + 2, value, page.buttonText.view());
  video.writeAt(x + 16, y + 3, value, tables_.box(l.box).padText.view());
  video.writeAt(x + 16, y + 4, value, option.optionText.view());
  video.writeAt(x + 4, y + 6, value, option.informativeText.view());
  // Level 5 is shown as "05". The security label has 31 characters from x + 3, so the access code
  // follows at x + 34, and the level fits in the gap at x + 18.
  video.writeAt(x + 18, y + 8, value, padLeft(intToStr(option.securityLevel), '0', 2));
  if (option.hasAccessCode()) video.writeAt(x + 34, y + 8, value, accessCodeMark(option));
}

void OptionEditor::editFields() {
  const MenuLocation& l = state_.location;
  MenuPage& page = tables_.page(l.page);
  MenuOption& option = tables_.option(l.box, l.option);
  const int x = left_, y = top_;
  // Title and button text belong to the page and the pad text to the box, so a change here also
  // affects the other options there.
  editText(fields_, page.title, {.column = x + 16, .row = y + 1, .window = editor, .width = 50, .helpKey = "TTL01"});
  editText(fields_, page.buttonText,
           {.column = x + 16, .row = y + 2, .window = editor, .width = 12, .helpKey = "BTN01"});
  editText(fields_, tables_.box(l.box).padText,
           {.column = x + 16, .row = y + 3, .window = editor, .width = 10, .helpKey = "PAD01"});
  editText(fields_, option.optionText,
           {.column = x + 16, .row = y + 4, .window = editor, .width = 24, .helpKey = "OPT01"});
  editText(fields_, option.informativeText,
           {.column = x + 4, .row = y + 6, .window = editor, .width = 60, .helpKey = "INS01"});

  // The number editor needs a 16-bit signed variable, so the level is edited in a copy and
  // narrowed only after the limits are applied.
  std::int16_t level = option.securityLevel;
  // An integer field is placed by its last column: x + 19 with width 2 covers x + 18 and x + 19,
  // where drawScreen() put the level.
  numbers_.editIntegerField(level, {.column = x + 19, .row = y + 8, .window = editor, .width = 2, .helpKey = "SEC02"});
  // A minus sign typed would wrap round to a level no user has.
  option.securityLevel = static_cast<std::uint8_t>(std::clamp<int>(level, 0, highestSecurityLevel));

  // The stored code is never drawn: the field starts empty, and leaving it
  // empty keeps the code.
  std::string code;
  fields_.editTextField(code, {.column = x + 34,
                               .row = y + 8,
                               .window = editor,
                               .width = static_cast<int>(accessCodeWidth),
                               .masked = true,
                               .caseMode = CaseMode::upper,
                               .helpKey = "SEC03"});
  // As an empty entry changes nothing, a stored code can be replaced here but not removed.
  if (!code.empty()) option.accessCode = code;
  const ColourSet& c = kit_.settings().colourSet(editor);
  // Drawn anew at full width, so that the number of characters just typed does not stay on the
  // screen.
  kit_.video().writeAt(x + 34, y + 8, VideoKit::makeAttr(c.bodyFore, c.bodyBack), accessCodeMark(option));
}

void OptionEditor::drawPageTitle() {
  const PString<51>& title = tables_.page(state_.location.page).title;
  const ColourSet& c = kit_.windows().colourSetOfWindow(window::desktop);
  // An empty title is drawn as 55 blanks, which wipes the one shown before.
  kit_.video().writeAt(1, 1, VideoKit::makeAttr(c.accentFore, c.accentBack),
                       title.empty() ? std::string(titleWidth, ' ') : centre(title.view(), ' ', titleWidth));
}

}  // namespace qv
