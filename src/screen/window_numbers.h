#pragma once

namespace qv {

// The windows by what each is for, in all its uses. A window's colour set
// bears, by custom, the same number, and callers pass it as such.
namespace window {
inline constexpr int desktop = 1;        // desktop pattern, screen blanker, the screen under the DOS shell
inline constexpr int headerBand = 2;     // colours of the main screen's top band
inline constexpr int footerBand = 3;     // colours of its bottom band
inline constexpr int boxButton = 4;      // a box's button in row 2
inline constexpr int list = 5;           // a box's option list
inline constexpr int pageSelection = 6;  // the page-selection column
inline constexpr int pageButtons = 7;    // the page buttons in it
inline constexpr int blankerText = 11;   // colour of the blanker's text
inline constexpr int timeScreen = 12;    // time and date
inline constexpr int message = 13;       // messages, questions and the window error box
inline constexpr int codeEntry = 15;     // the jump target and the access code
inline constexpr int dataEntry = 16;     // the logon's password, the command language's prompts
}  // namespace window

}  // namespace qv
