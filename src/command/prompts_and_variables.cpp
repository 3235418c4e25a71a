/*
 * Carries out the codes that talk to the user, writing straight to the screen at places inside the
 * prompt window. translation.promptRow is their shared cursor: asking and showing raise it,
 * wrapPast() sends it back to 1 with an empty window, and a fresh window sets it to 0. Answers go
 * into translation.variables, where later codes can read them. Each code lets the translation go
 * on with the next line.
 */
#include "command/prompts_and_variables.h"

#include "fields/number_field_editor.h"
#include "fields/text_field_editor.h"
#include "platform/clock.h"
#include "screen/keyboard_input.h"
#include "screen/video_kit.h"
#include "screen/window_numbers.h"
#include "screen/windows.h"
#include "settings/settings_tables.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr int promptWindow = window::dataEntry;
constexpr std::uint32_t wrapPause = 400;
// The number of a [D] line is multiplied by this: 10 gives a pause of 10 * 90 = 900.
constexpr std::uint32_t delayStep = 90;
constexpr int lastPromptRow = 8;  // a prompt and its field take two rows
// Both limits end on the same screen row: a prompt on row 8 has its field on row 9, and 7 + 9 =
// 16.
constexpr int lastTextRow = 9;
constexpr int top = PromptWindow::top, right = PromptWindow::right, bottom = PromptWindow::bottom;
// Where prompts, marks and fields begin.
constexpr int textColumn = PromptWindow::left + 5;
// This is column 15, two to the right of the mark; a text field of 50 characters ends at column
// 64, well before insideRight at 71.
constexpr int textFieldColumn = PromptWindow::left + 7;
constexpr int integerLastColumn = PromptWindow::left + 10;
constexpr int decimalPoint = PromptWindow::left + 14;
// The inside of the frame ends here; text beyond it would run over the frame.
constexpr int insideRight = right - 3;
constexpr char mark = '\xFE';  // "■"
// The blink bit is the top bit of a text attribute, so it is added to a finished attribute and not
// passed as a colour.
constexpr std::uint8_t yellow = 14, blink = 0x80;

}  // namespace

LineFlow PromptsAndVariables::processLine(char code, const std::string& line, TranslationState& translation) {
  switch (code) {
    case '%': translation.variables.store(tail(line, 5), false); break;
    case '?': ask(line, translation); break;
    case '!': show(line, translation); break;
    case 'W': freshWindow(translation); break;
    case 'P': waitForKey(); break;
    case 'D': {
      const int n = strToInt(tail(line, 5));
      // The check also keeps a negative number from becoming a huge unsigned pause.
      if (n > 0) clock_.pause(static_cast<std::uint32_t>(n) * delayStep);
      break;
    }
    default: break;
  }
  return LineFlow::next;
}

void PromptsAndVariables::freshWindow(TranslationState& translation) {
  window_.close();
  window_.define();
  window_.open();
  // The next prompt or text raises this to 1 and so does not make wrapPast() clear the window
  // again.
  translation.promptRow = 0;
}

void PromptsAndVariables::wrapPast(int lastRow, TranslationState& translation) {
  // The caller has already raised promptRow. With lastRow 8, rows 1 to 8 go on as they are, while
  // row 9 starts again in an empty window.
  if (translation.promptRow <= lastRow && translation.promptRow != 0) return;
  translation.promptRow = 1;
  clock_.pause(wrapPause);
  window_.close();
  window_.open();
}

void PromptsAndVariables::writeInside(int row, std::uint8_t attribute, const std::string& text) {
  // At most 71 - 13 + 1 = 59 characters fit between the text column and the frame; the rest is
  // cut.
  video_.writeAt(textColumn, top + row, attribute, head(text, insideRight - textColumn + 1));
}

void PromptsAndVariables::ask(const std::string& line, TranslationState& translation) {
  VariableTable& variables = translation.variables;
  // "[?] 0" asks nothing: it empties the variables and leaves the window alone.
  if (line.size() == 5 && line[4] == '0') {
    variables.clearVariables();
    return;
  }
  // With the table full the line is skipped before anything is drawn, so nobody types an answer
  // that has no place.
  if (variables.used() >= VariableTable::variableLimit) return;
  ++translation.promptRow;
  window_.define();
  wrapPast(lastPromptRow, translation);

  const ColourSet& colours = settings_.colourSet(promptWindow);
  // In "[?] S Your name" the text from position 7 takes a row of its own and the field goes on the
  // next. A bare "[?] S" shows only the mark and the field, on one row.
  if (line.size() > 5) {
    writeInside(translation.promptRow, VideoKit::makeAttr(colours.bodyFore, colours.bodyBack), tail(line, 7));
    ++translation.promptRow;
  }
  const int row = top + translation.promptRow;
  video_.writeAt(textColumn, row, VideoKit::makeAttr(colours.noticeFore, colours.bodyBack), std::string(1, mark));

  std::string answer;
  switch (upperCase(charAt(line, 5))) {
    case 'S':
      fields_.editTextField(
          answer, {.column = textFieldColumn, .row = row, .window = promptWindow, .width = 50, .helpKey = helpKey});
      break;
    case 'N': {
      std::int16_t number = 0;
      numbers_.editIntegerField(
          number, {.column = integerLastColumn, .row = row, .window = promptWindow, .width = 5, .helpKey = helpKey});
      answer = intToStr(number);
      break;
    }
    case 'R': {
      double number = 0;
      numbers_.editDecimalField(
          number,
          {.column = decimalPoint, .row = row, .window = promptWindow, .width = 8, .fracWidth = 6, .helpKey = helpKey});
      answer = formatReal(number);
      break;
    }
    default: break;  // no field: the variable stays empty
  }
  // The flag marks the answer as typed by the user; a [V] S line refuses such a variable for a
  // setting that names a program.
  variables.store(answer, true);
}

void PromptsAndVariables::show(const std::string& line, TranslationState& translation) {
  // "[!]" alone skips one row, "[!] 3" skips three, and a line longer than five characters shows
  // its text from position 5. Skipping only moves the counter: from row 7, "[!] 5" gives 12, and
  // the next text, at 13, starts again in an empty window.
  if (line.size() == 3) {
    ++translation.promptRow;
  } else if (line.size() == 5 && line[3] == ' ' && line[4] >= '1' && line[4] <= '9') {
    translation.promptRow = static_cast<std::uint8_t>(translation.promptRow + (line[4] - '0'));
  } else if (line.size() > 5) {
    ++translation.promptRow;
    window_.define();
    wrapPast(lastTextRow, translation);
    const ColourSet& colours = settings_.colourSet(promptWindow);
    writeInside(translation.promptRow, VideoKit::makeAttr(colours.bodyFore, colours.bodyBack), tail(line, 5));
  }
}

void PromptsAndVariables::waitForKey() {
  static const std::string prompt = " Any Key to Continue... ";
  const ColourSet& colours = settings_.colourSet(promptWindow);
  // Row 18 is the lower edge of the frame, and the 24 characters of the prompt cover columns 46 to
  // 69 of it.
  const int column = right - 28, row = bottom - 1;
  video_.writeAt(column, row, static_cast<std::uint8_t>(VideoKit::makeAttr(yellow, colours.bodyBack) | blink), prompt);
  // An extended key is two bytes: both are this key.
  if (input_.readKey() == 0) input_.readKey();
  // Draws the frame's horizontal line again where the prompt stood, one character wider than the
  // prompt.
  video_.writeAt(column, row, VideoKit::makeAttr(colours.frameFore, colours.frameBack),
                 std::string(prompt.size() + 1, frameStyle(colours.frameStyle).horizontal));
}

}  // namespace qv
