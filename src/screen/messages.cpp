/*
 * Turns message numbers into texts and puts them on the screen. The three static text functions
 * only look up and compose; showMessage, askYesNo and fatalFileError call them and do the drawing.
 * The first two share one window slot and define its bounds anew on each call before opening it,
 * then write at absolute cells inside it and close it before returning. fatalFileError uses no
 * window: it clears the screen, waits and leaves by throwing.
 */
#include "screen/messages.h"

#include <array>

#include "platform/run_end.h"
#include "screen/keyboard_input.h"
#include "screen/video_kit.h"
#include "screen/window_numbers.h"
#include "screen/windows.h"
#include "settings/settings_tables.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

// Index 0 and 32 hold no message.
constexpr std::array<const char*, 38> messageTexts = {
    "",
    "File READ Error Occurred.",
    "File WRITE Error Occurred.",
    "Source File does NOT Exist.",
    "Specified Path does NOT Exist.",
    "Unable to Create Specified Disk File!",
    "Data File is Corrupt.",
    "Value Conversion Error!",
    "Help File Not Found.",
    "Disk Access Error.",
    "Unable to Open Specified Data File!",
    "Illegal Datafile Access Attempted! ",
    "You Are NOT Authorized to Access This Operation!",
    "Invalid Access Code...            Access Denied!",
    "PassWord NOT Recognized...        Access Denied!",
    "You cannot delete the last record in Database!",
    "You Are NOT Authorized to Access This Operation!",
    "Directory is Empty -or- Drive Designator NOT valid!",
    "No Files in this Directory that Match Criteria!",
    "Your System Time/Date Clock is Improperly Set!",
    "Help For This Item is NOT Available at This Time!",
    "Command Paste Buffer is Empty!",
    "Menu Option Paste Buffer is Empty!",
    "Menu Box Paste Buffer is Empty!",
    "Last Record in the Database is Displayed!",
    "First Record in the Database is Displayed!",
    "Unable to Close Datafile!",
    "File Erase Error Has Occurred!",
    "File Rename Error Has Occurred!",
    "This Menu Box is Empty...  No Option Exists to Edit!",
    "You MUST LogON to QUORVANTELLIS to Execute Options!",
    "You Have Exceeded the Maximum Command Set Length!",
    "",
    "Printer is NOT Responding...  Please Check and Retry!",
    "User Database is Full...  No More Than 255 Users!",
    " Was Changed Meanwhile...  NOT Saved!",
    "This Record Was Changed Meanwhile...  NOT Saved!",
    "PassWord is Already in Use...  Choose Another!",
};
// The messages whose text follows the name they are given.
constexpr int firstNamedMessage = 35, lastNamedMessage = 35;

// The name goes between the two parts; questions without a name have none.
struct Question {
  const char* before;
  // Null marks a question that takes no name; a name passed with it is ignored.
  const char* after;
};
// The index is the question number. Entry 0 only fills the place, since questionText refuses
// numbers below 1.
constexpr std::array<Question, 13> questionTexts = {{
    {"", ""},
    {"Print File ", "? (Y/N) "},
    {"Delete File ", "? (Y/N) "},
    {"Print This Record? (Y/N) ", nullptr},
    {"Delete This Record? (Y/N) ", nullptr},
    {"Edit This Record? (Y/N) ", nullptr},
    {"Exit...   Are you SURE? (Y/N)", nullptr},
    {"Save Changes to ", "? (Y/N) "},
    {"Print Entire Listing? (Y/N)", nullptr},
    {"Above Data Correct as Entered?  (Y/N)", nullptr},
    {"Verify to DELETE This Menu Option! (Y/N)", nullptr},
    {"Verify to DELETE This Menu Box! (Y/N)", nullptr},
    {"Save User Without a PassWord? (Y/N)", nullptr},
}};

constexpr std::array<const char*, 4> fatalTexts = {
    "",
    " Unable to access Initialization File!!!    ",
    " Unable to access Menu File!!!              ",
    " Unable to Create Data File ",
};
// Numbers 4 to 8 are valid but have no text in the table; fatalErrorText gives blanks for them.
constexpr int fatalCount = 8;

constexpr const char* terminatedText = "...Program TERMINATED!!!";

}  // namespace

Messages::Messages(Clock& clock, const SettingsTables& settings, VideoKit& video, Windows& windows,
                   KeyboardInput& input)
    : clock_(clock), settings_(settings), video_(video), windows_(windows), input_(input) {}

// Message 35 begins with a space, so the name "Box 2" gives "Box 2 Was Changed Meanwhile...  NOT
// Saved!". For the other numbers the name is ignored.
std::string Messages::messageText(int number, const std::string& name) {
  // The upper bound follows the table: 38 entries allow 1 to 37.
  if (number < 1 || number >= static_cast<int>(messageTexts.size())) return {};
  const std::string text = messageTexts[static_cast<std::size_t>(number)];
  return number >= firstNamedMessage && number <= lastNamedMessage ? name + text : text;
}

// The result has at most 40 characters. Question 2 with the name "REPORT.TXT" gives 12 + 10 + 8 =
// 30; question 10 fills the 40 exactly, so a longer wording would lose its end.
std::string Messages::questionText(int number, const std::string& name) {
  if (number < 1 || number >= static_cast<int>(questionTexts.size())) return {};
  const Question& q = questionTexts[static_cast<std::size_t>(number)];
  std::string text = q.before;
  if (q.after) text += head(name, 40) + q.after;
  return head(text, 40);
}

std::string Messages::fatalErrorText(int number) {
  if (number < 1 || number > fatalCount) return {};
  if (number < static_cast<int>(fatalTexts.size())) return fatalTexts[static_cast<std::size_t>(number)];
  // As wide as the texts of numbers 1 and 2, but blank; fatalFileError trims it away again for its
  // report.
  return std::string(44, ' ');
}

void Messages::showMessage(int number) { showMessage(number, {}); }

void Messages::showMessage(int number, const std::string& name) {
  // Columns 16 to 75 hold the 54 characters written from column 19, which end at column 72. A
  // change to one of these numbers needs the others checked.
  windows_.defineWindow(window::message, window::message, 16, 18, 75, 21);
  windows_.openWindow(window::message);
  const ColourSet& colours = settings_.colourSet(window::message);
  // Bit 7 of a text-mode attribute makes the characters blink where blinking is enabled.
  const auto attribute = static_cast<std::uint8_t>(VideoKit::makeAttr(colours.noticeFore, colours.noticeBack) | 0x80);
  video_.writeAt(19, 19, attribute, head(centre(messageText(number, name), ' ', 54), 54));
  // The pauses add up to 3 x 10 + 3000 = 3030 milliseconds, during which the call does not return.
  for (int i = 0; i < 3; ++i) {
    input_.errorBeep();
    clock_.pause(10);
  }
  // Keys typed meanwhile stay in the buffer for whoever reads next.
  clock_.pause(3000);
  windows_.closeWindow(window::message);
}

// Blocks until Y or N is typed in either case. Esc does not end it, so callers get a definite
// answer and need no third outcome.
bool Messages::askYesNo(int number, const std::string& name) {
  // Narrower than the message box: 44 characters from column 29 end at column 72, which leaves
  // room for the 40 that questionText can give.
  windows_.defineWindow(window::message, window::message, 26, 18, 75, 21);
  windows_.openWindow(window::message);
  const ColourSet& colours = settings_.colourSet(window::message);
  video_.writeAt(29, 19, VideoKit::makeAttr(colours.noticeFore, colours.noticeBack),
                 head(centre(questionText(number, name), ' ', 44), 44));
  std::uint8_t answer = 0;
  for (;;) {
    answer = input_.readEvent();
    // A function key whose scan code equals a letter (Shift-F6 is 89, "Y") is no answer.
    if (input_.lastEventExtended()) continue;
    if (answer == 'Y' || answer == 'y' || answer == 'N' || answer == 'n') break;
  }
  windows_.closeWindow(window::message);
  return answer == 'Y' || answer == 'y';
}

void Messages::fatalFileError(int number) {
  video_.resetScreen();
  // Bright white on black here and blinking yellow on black below are fixed values, so these lines
  // do not depend on the colour tables.
  video_.writeAt(13, 10, 0x0F, fatalErrorText(number));
  video_.writeAt(18, 12, 0x8E, terminatedText);
  input_.errorBeep();  // silent unless switch 5 is on
  clock_.pause(4000);
  video_.resetScreen();
  // The screen is left cleared; the report says it where the menus were.
  const std::string text = trim(fatalErrorText(number), ' ');
  // With a number that has only blanks or no text, the report is the termination text alone,
  // without a leading space.
  throw RunEnded{0, text.empty() ? terminatedText : text + " " + terminatedText};
}

}  // namespace qv
