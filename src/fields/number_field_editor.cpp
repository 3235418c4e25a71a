/*
 * Reads numbers key by key at fixed screen positions and turns the typed text into an integer or a
 * real value. Two inner loops do the typing, one for right-aligned integers and one for
 * left-aligned fractions; each returns its text and the key that ended it. An integer field runs
 * the first loop once, while a decimal field switches between the two until Enter or Ctrl-Z.
 * Typing starts a new text rather than changing the old one, and an empty result tells the caller
 * to keep the old value.
 */
#include "fields/number_field_editor.h"

#include <algorithm>
#include <limits>

#include "fields/field_help.h"
#include "platform/clock.h"
#include "platform/key_codes.h"
#include "screen/keyboard_input.h"
#include "screen/video_kit.h"
#include "settings/settings_tables.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr std::uint32_t reportPause = 3000;

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

bool deletes(std::uint8_t c) { return c == key::backspace || c == key::del127; }

// For an extended key its scan code counts, so Alt-O (24) and Alt-[ (26) end a
// field as Ctrl-X and Ctrl-Z do, and Alt-C (46) as the point.
bool endsFraction(std::uint8_t c) {
  // These values are compared with scan codes as well, because the typing loops test the code of
  // an extended key in the same way.
  return c == key::ctrlE || c == key::tab || c == key::enter || c == key::ctrlX || c == key::ctrlZ;
}
// The point ends a plain integer field too, not just the integer part of a decimal.
bool endsInteger(std::uint8_t c) { return endsFraction(c) || c == '.'; }

// A negative width becomes 0; converted directly it would wrap to a huge string length.
std::size_t widthOf(int width) { return static_cast<std::size_t>(std::max(width, 0)); }

// A signed decimal number (digits after an optional leading "-") that does not
// fit the 16-bit value of an integer field.
bool beyondSixteenBits(const std::string& text) {
  // "32768" is beyond the range but "-32768" is not, so the sign counts. An empty text, "-" alone
  // or "7-" is no number and gives false.
  const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  if (first == text.size()) return false;
  long value = 0;
  for (std::size_t i = first; i < text.size(); ++i) {
    if (!isDigit(static_cast<std::uint8_t>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  if (first == 1) value = -value;
  return value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max();
}

}  // namespace

NumberFieldEditor::NumberFieldEditor(VideoKit& video, const SettingsTables& settings, MainScreen& mainScreen,
                                     KeyboardInput& input, Clock& clock, ShowHelpTopic help)
    : video_(video),
      settings_(settings),
      mainScreen_(mainScreen),
      input_(input),
      clock_(clock),
      help_(std::move(help)) {}

NumberFieldEditor::Key NumberFieldEditor::readKey(std::string_view helpKey) {
  const std::uint8_t c = input_.readKey();
  // A code other than 0 is an ordinary character; 0 announces an extended key, whose scan code
  // comes with the next read.
  if (c != 0) return {c, false};
  // Also the 0 of a keystroke that only ended the screen blanker: the next
  // keystroke is then taken as a scan code.
  const std::uint8_t scanCode = input_.readKey();
  if (scanCode == scan::f1) {
    showFieldHelp(mainScreen_, video_, help_, helpKey);
    // Code 0 is no ending key, so the typing loops simply go on to the next key.
    return {0, true};  // acts as no key
  }
  return {scanCode, true};
}

std::uint8_t NumberFieldEditor::runIntegerEditor(std::string& result, int lastColumn, int row, int width,
                                                 std::uint8_t editing, std::string_view helpKey, bool decimalPart) {
  // `text` keeps this length throughout, padded with blanks on the left, and `count` tells how
  // many of its characters were typed.
  const std::size_t room = widthOf(width);
  const int firstColumn = lastColumn - width + 1;
  int count = 0;
  std::string text(room, ' ');
  bool negativeTyped = false;
  Key key{};

  video_.setFullWindow();
  video_.showCursor(true);
  do {
    video_.setTextAttribute(editing);
    video_.moveCursor(lastColumn, row);
    key = readKey(helpKey);
    // In a do-while loop `continue` goes on to the condition, so an extended key types nothing but
    // can still end the field.
    if (key.extended) continue;
    if (isDigit(key.code) || key.code == '-') {
      // One minus sign is taken until the field is emptied, but at any place, so "7-" can be
      // typed.
      if (key.code == '-' && negativeTyped) continue;
      // An integer field holds 16 bits: a digit that would pass them is not
      // taken, as one beyond the width is not (the value would silently be 0).
      const bool tooLarge =
          !decimalPart && isDigit(key.code) && beyondSixteenBits(removeChar(text, ' ') + static_cast<char>(key.code));
      if (count < width && !tooLarge) {
        ++count;
        // With width 4, typing 1 and 2 gives "   1" and then "  12". The first character replaces
        // the last place, which holds a blank or the "0" left by deleting; later ones push the
        // text to the left.
        if (count > 1)
          text.erase(0, 1);
        else
          text.pop_back();
        text.push_back(static_cast<char>(key.code));
        video_.writeAt(firstColumn, row, editing, text);
      }
      // A "-" that found the field full is not stored, but still blocks another.
      if (key.code == '-') negativeTyped = true;
    } else if (deletes(key.code)) {
      if (count > 0) {
        --count;
        // Deleting shifts the text right: "  12" becomes "   1". Once the last character is gone a
        // "0" is shown, but it does not count as typed.
        text = count > 0 ? " " + text.substr(0, room - 1) : std::string(room - 1, ' ') + "0";
        video_.writeAt(firstColumn, row, editing, text);
      }
      if (count == 0) {
        negativeTyped = false;
        if (decimalPart) video_.writeAt(firstColumn - 1, row, editing, " ");
      }
    }
  } while (!endsInteger(key.code));
  video_.showCursor(false);

  // The count decides, not the text: after everything is deleted the result is empty despite the
  // "0" shown, and the caller falls back on the old value.
  result = count == 0 ? std::string() : removeChar(text, ' ');
  return key.code;
}

std::uint8_t NumberFieldEditor::runFractionEditor(std::string& result, int pointColumn, int row, int width,
                                                  std::uint8_t editing, std::string_view helpKey) {
  const std::size_t room = widthOf(width);
  int count = 0;
  std::string text(room, ' ');
  Key key{};

  video_.setFullWindow();
  video_.showCursor(true);
  do {
    video_.setTextAttribute(editing);
    // The caret stands on the next free place, just after the digits typed so far.
    video_.moveCursor(pointColumn + count + 1, row);
    key = readKey(helpKey);
    if (key.extended) continue;
    if (isDigit(key.code)) {
      if (count < width) {
        // Dropping a blank at the end makes room for the insertion. After a deletion the text is
        // already one shorter, hence the test. With width 3, typing 2 and 5 gives "2  " and then
        // "25 ".
        if (text.size() >= room) text.pop_back();
        ++count;
        text.insert(static_cast<std::size_t>(count - 1), 1, static_cast<char>(key.code));
        video_.writeAt(pointColumn + count, row, editing, text.substr(static_cast<std::size_t>(count - 1)));
      }
    } else if (deletes(key.code) && count > 0) {
      text.erase(static_cast<std::size_t>(count - 1), 1);
      // The extra blank covers the place freed at the end, since the text is now one character
      // shorter.
      video_.writeAt(pointColumn + count, row, editing, text.substr(static_cast<std::size_t>(count - 1)) + " ");
      --count;
    }
  } while (!endsFraction(key.code));
  // A point typed in the fraction is ignored, as it is neither a digit nor an ending key here.
  video_.showCursor(false);

  result = count == 0 ? std::string() : trimRight(text, ' ');
  return key.code;
}

void NumberFieldEditor::editIntegerField(std::int16_t& number, const Field& field) {
  const ColourSet& colours = settings_.colourSet(field.window);
  const std::uint8_t editing = VideoKit::makeAttr(colours.accentFore, colours.bodyBack);
  const std::uint8_t resting = VideoKit::makeAttr(colours.bodyFore, colours.bodyBack);
  // The field is given by its last column: column 20 with width 2 covers 19 and 20.
  const int firstColumn = field.column - field.width + 1;
  const std::size_t room = widthOf(field.width);

  const std::string old = intToStr(number);
  video_.writeAt(firstColumn, field.row, editing, padLeft(old, ' ', room));
  std::string text;
  runIntegerEditor(text, field.column, field.row, field.width, editing, field.helpKey);
  // Nothing typed, or all of it deleted: the old number is drawn again and stored unchanged.
  if (text.empty()) text = old;
  video_.writeAt(firstColumn, field.row, resting, padLeft(text, ' ', room));
  // "7-" or "-" alone is no number: 0.
  number = strToInt(text);
}

void NumberFieldEditor::editDecimalField(double& number, const Field& field) {
  const ColourSet& colours = settings_.colourSet(field.window);
  const std::uint8_t editing = VideoKit::makeAttr(colours.accentFore, colours.bodyBack);
  const std::uint8_t resting = VideoKit::makeAttr(colours.bodyFore, colours.bodyBack);
  const int point = field.column;
  const int row = field.row;
  // With the point in column 20 and a width of 4, the integer part covers columns 16 to 19.
  const int intLeft = point - field.width;
  const std::size_t intRoom = widthOf(field.width);
  const std::size_t fracRoom = widthOf(field.fracWidth);

  const std::string s = formatFixed(number, intRoom, field.fracWidth);
  const std::size_t dot = s.find('.');
  const std::string oldInt = s.substr(0, dot);
  // Without a fraction part the formatted number may have no point, and the old fraction is then
  // empty.
  const std::string oldFrac = dot == std::string::npos ? std::string() : s.substr(dot + 1, fracRoom);
  std::string newInt = oldInt;
  std::string newFrac = oldFrac;

  video_.writeAt(intLeft, row, editing, padLeft(oldInt, ' ', intRoom));
  video_.writeAt(point, row, editing, ".");
  video_.writeAt(point + 1, row, editing, padLeft(oldFrac, ' ', fracRoom));

  // Each visit to a part starts from the value the field had at the call.
  bool inInteger = true;
  std::uint8_t lastKey = 0;
  // Enter and Ctrl-Z finish the field from either part; Tab, Ctrl-E, Ctrl-X and, in the integer
  // part, the point only switch parts. A part that is not being visited keeps what was last typed
  // in it.
  do {
    if (inInteger) {
      video_.writeAt(intLeft, row, editing, padLeft(oldInt, ' ', intRoom));
      video_.writeAt(point, row, editing, "." + padRight(oldFrac, ' ', fracRoom));
      // The last argument turns off the 16-bit limit, as this value becomes a double; only the
      // width limits the digits.
      lastKey = runIntegerEditor(newInt, point - 1, row, field.width, editing, field.helpKey, true);
      if (newInt.empty()) newInt = oldInt;
      if (newFrac.empty()) newFrac = oldFrac;
      video_.writeAt(intLeft, row, resting, padLeft(newInt, ' ', intRoom));
    } else {
      video_.writeAt(point, row, editing, "." + padRight(oldFrac, ' ', fracRoom));
      lastKey = runFractionEditor(newFrac, point, row, field.fracWidth, editing, field.helpKey);
      if (newFrac.empty()) newFrac = oldFrac;
      video_.writeAt(point + 1, row, resting, padRight(newFrac, ' ', fracRoom));
    }
    // Ctrl-Z stays where it is; every other ending key goes to the other part.
    if (lastKey != key::ctrlZ) inInteger = !inInteger;
  } while (lastKey != key::enter && lastKey != key::ctrlZ);

  video_.writeAt(intLeft, row, resting, padLeft(newInt, ' ', intRoom));
  video_.writeAt(point, row, resting, ".");
  // Filled up with zeros, so a fraction "5" in two places is shown as "50".
  video_.writeAt(point + 1, row, resting, padRight(newFrac, '0', fracRoom));

  // The point is put in before zeros are trimmed, which protects those of the integer part:
  // "100.00" becomes "100." and then, by the next line, "100.0"; "12.50" becomes "12.5".
  std::string t = trimRight(trim(newInt + "." + newFrac, ' '), '0');
  if (!t.empty() && t.back() == '.') t += '0';
  bool conversionError = false;
  number = strToReal(t, &conversionError);
  // A minus sign typed after a digit is not refused while typing, so text such as "7-.5" can reach
  // the conversion.
  if (conversionError) {
    // Where the text stops being a number, and the character found there.
    const std::size_t position = realErrorPosition(t);
    video_.writeLine(intToStr(static_cast<long>(position)));
    const char wrong = charAt(t, position);
    // A zero character has nothing to show, so an empty line is written instead.
    video_.writeLine(wrong ? std::string(1, wrong) : std::string());
    clock_.pause(reportPause);
  }
}

}  // namespace qv
