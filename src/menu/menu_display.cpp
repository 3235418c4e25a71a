/*
 * Draws the menu screens from the menu tables and the current location in the shell state, and
 * finds which option, box or page lies under a screen cell. Text goes through put(), which cuts it
 * to the screen, so records with odd coordinates do not write outside it. drawPage() paints the
 * title and box buttons, and showMenu() then opens the option list of the current box. The lookups
 * repeat the geometry and drawing order of the drawing methods, so the two must change together.
 */
#include "menu/menu_display.h"

#include <string>

#include "screen/main_screen.h"
#include "screen/video_kit.h"
#include "screen/window_numbers.h"
#include "screen/windows.h"
#include "session/shell_state.h"
#include "settings/settings_tables.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

struct Texts {
  const char* locationLabel = " L   M  B  O   ";
};
constexpr Texts texts{};

// The title fills columns 1 to 55, and the location display begins right after it in column 56.
constexpr int titleWidth = 55;
constexpr int buttonWidth = 12;
constexpr int optionLineWidth = 26;
constexpr int pageButtonWidth = 14;
constexpr int informativeRow = 23;

// The label starts in column 56, which puts its letters in columns 57, 61, 64 and 67. Each number
// below starts one column after its letter, on blanks of the label.
constexpr int locationColumn = 56;
constexpr int levelColumn = 58;
constexpr int pageColumn = 62;
constexpr int boxColumn = 65;
constexpr int optionColumn = 68;

constexpr int selectionLeft = 63;
constexpr int selectionTop = 4;
constexpr int selectionRight = 80;
constexpr int selectionBottom = 23;
constexpr int rowTwoSelectionColourSet = 4;

constexpr char lowerHalfBlock = '\xDC';
constexpr char upperHalfBlock = '\xDF';
constexpr char fullBlock = '\xDB';
constexpr std::uint8_t black = 0;

std::uint8_t attr(std::uint8_t fore, std::uint8_t back) { return VideoKit::makeAttr(fore, back); }

std::string twoDigits(int value) { return padLeft(intToStr(value), '0', 2); }

// The right edge is exclusive: a label 12 wide at column 10 covers columns 10 to 21.
bool onLabel(int column, int row, int labelColumn, int labelRow, int width) {
  return row == labelRow && column >= labelColumn && column < labelColumn + width;
}

// Of buttons 1 to count, the one that covers a cell and was drawn last: the
// current one is drawn again, highlighted, after all of them.
template <typename Covers>
int drawnLastAt(int current, int count, Covers covers) {
  // The range check comes before the call, because covers() uses the number to look up a record.
  // After the current button the highest number wins, since buttons are drawn in rising order and
  // a later one covers an earlier one. The result 0 means that no button is there.
  if (current >= 1 && current <= count && covers(current)) return current;
  for (int n = count; n >= 1; --n)
    if (covers(n)) return n;
  return 0;
}

std::string centred(std::string_view text, int width) {
  // The result fills the whole width, so drawing it also erases what was there before. Empty text
  // becomes blanks, and text that is too long is cut.
  const auto w = static_cast<std::size_t>(width);
  return text.empty() ? std::string(w, ' ') : head(centre(text, ' ', w), w);
}

}  // namespace

MenuDisplay::MenuDisplay(VideoKit& video, Windows& windows, MainScreen& mainScreen, const SettingsTables& settings,
                         const MenuTables& tables, ShellState& state)
    : video_(video), windows_(windows), mainScreen_(mainScreen), settings_(settings), tables_(tables), state_(state) {}

void MenuDisplay::put(int column, int row, std::uint8_t attribute, std::string_view text) {
  if (row < 1 || row > screenRows || column > screenColumns) return;
  if (column < 1) {
    // Drops the characters left of the screen and starts at column 1. For column -1 these are the
    // two in columns -1 and 0; text that ends before column 1 is not drawn at all.
    const auto skip = static_cast<std::size_t>(1 - column);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    column = 1;
  }
  // The last column still has room for one character.
  const auto room = static_cast<std::size_t>(screenColumns - column + 1);
  video_.writeAt(column, row, attribute, text.substr(0, room));
}

void MenuDisplay::drawLocationDisplay() {
  const ColourSet& c = settings_.colourSet(14);
  // The label comes first, because the numbers are written over its blanks.
  put(locationColumn, 1, attr(c.noticeFore, c.accentBack), texts.locationLabel);
  const std::uint8_t numbers = attr(c.accentFore, c.accentBack);
  put(levelColumn, 1, numbers, head(twoDigits(state_.location.level), 2));
  put(pageColumn, 1, numbers, head(intToStr(state_.location.page), 1));
  put(boxColumn, 1, numbers, head(intToStr(state_.location.box), 1));
  put(optionColumn, 1, numbers, head(twoDigits(state_.location.option), 2));
}

void MenuDisplay::drawBoxButton(int box, bool highlighted) {
  if (validBox(box)) {
    const MenuBox& b = tables_.box(box);
    windows_.defineWindow(b.buttonWindow, b.buttonWindow, b.buttonLeft, b.buttonTop, b.buttonRight, b.buttonBottom);
    const ColourSet& c = settings_.colourSet(b.buttonWindow);
    // The blank on either side leaves 10 of the 12 cells for the text, so a pad text of 10
    // characters fits exactly and a longer one is cut.
    const std::string label =
        b.padText.empty() ? std::string(buttonWidth, ' ') : centred(" " + b.padText.str() + " ", buttonWidth);
    put(b.buttonLeft, b.buttonTop, highlighted ? attr(c.accentFore, c.accentBack) : attr(c.bodyFore, c.bodyBack),
        label);
  }
  // Drawn for an invalid box as well, so the numbers follow the location in any case.
  drawLocationDisplay();
}

void MenuDisplay::drawOptionLine(int box, int option, bool highlighted) {
  if (validBox(box) && option >= 1 && option <= optionsPerBox) {
    const MenuBox& b = tables_.box(box);
    const MenuOption& o = tables_.option(box, option);
    const ColourSet& c = settings_.colourSet(b.listWindow);
    // One blank goes before the text and the rest is padded, so a 24-character text fills 25 of
    // the 26 cells. A full-width line also removes an earlier highlight.
    const std::string line = o.optionText.empty() ? std::string(optionLineWidth, ' ')
                                                  : padRight(" " + o.optionText.str(), ' ', optionLineWidth);
    put(b.listLeft + 2, b.listTop + option,
        highlighted ? attr(c.accentFore, c.accentBack) : attr(c.bodyFore, c.bodyBack), line);
    if (highlighted) {
      const ColourSet& one = settings_.colourSet(1);
      const std::uint8_t notice = attr(one.noticeFore, one.noticeBack);
      // Only the highlighted option owns the informative row. The row is blanked first, so an
      // option without such text does not leave the text of the previous one standing.
      put(1, informativeRow, notice, std::string(screenColumns, ' '));
      if (!o.informativeText.empty())
        put(1, informativeRow, notice, padRight("  " + o.informativeText.str(), ' ', screenColumns));
    }
  }
  drawLocationDisplay();
}

void MenuDisplay::openBox(int box) {
  if (!validBox(box)) return;
  const MenuBox& b = tables_.box(box);
  const int count = b.shownOptions();
  // An option beyond the list would be drawn outside its window: it becomes 1
  // before the highlight is drawn rather than after.
  if (state_.location.option > count || state_.location.option < 1) state_.location.option = 1;
  // An empty box opens no window, but the option number has already been set to 1 by then.
  if (count == 0) return;
  // The bottom row comes from the number of options shown, not from the record's own bottom row.
  // With a top row of 4 and 5 options, the lines take rows 5 to 9 and the window ends at row 11.
  windows_.defineWindow(b.listWindow, b.listWindow, b.listLeft, b.listTop, b.listRight,
                        static_cast<std::uint8_t>(b.listTop + count + 2));
  windows_.openWindow(b.listWindow);
  for (int o = 1; o <= count; ++o) drawOptionLine(box, o, false);
  // The current option is drawn a second time, highlighted, which also fills the informative row
  // and refreshes the location numbers.
  drawOptionLine(box, state_.location.option, true);
}

void MenuDisplay::drawPage(bool highlightCurrentBox) {
  const ColourSet& two = windows_.colourSetOfWindow(2);
  // Clears the whole second row before any button is drawn on it.
  put(1, 2, attr(two.accentFore, two.bodyBack), std::string(screenColumns, ' '));
  drawLocationDisplay();
  for (int b = 1; b <= boxesPerPage; ++b) drawBoxButton(b, false);
  // Drawn after all the others so that it lies on top where buttons overlap. boxButtonAt() relies
  // on this order.
  if (highlightCurrentBox) drawBoxButton(state_.location.box, true);
  const ColourSet& one = windows_.colourSetOfWindow(1);
  // An invalid page gives an empty title, which centred() turns into blanks that erase the title
  // before it.
  const std::string_view title = validPage(state_.location.page) ? tables_.page(state_.location.page).title.view() : "";
  put(1, 1, attr(one.accentFore, one.accentBack), centred(title, titleWidth));
}

void MenuDisplay::showMenu() {
  mainScreen_.showModeLabel(modelabel::menu);
  openBox(state_.location.box);
}

void MenuDisplay::drawPageButton(int page, bool highlighted) {
  if (!validPage(page)) return;
  const MenuPage& p = tables_.page(page);
  const ColourSet& c = settings_.colourSet(window::pageButtons);
  const std::uint8_t shadow = attr(black, c.frameBack);
  // The shadow is as wide as the button but starts one column further right, so it has to be drawn
  // first: the button then covers all of its upper part except the last cell.
  put(p.buttonColumn + 1, p.buttonRow, shadow, std::string(pageButtonWidth, lowerHalfBlock));
  put(p.buttonColumn + 1, p.shadowRow, shadow, std::string(pageButtonWidth, upperHalfBlock));
  put(p.buttonColumn, p.buttonRow, highlighted ? attr(c.accentFore, c.accentBack) : attr(c.bodyFore, c.bodyBack),
      centred(p.buttonText.view(), pageButtonWidth));
}

void MenuDisplay::drawPageSelectionColumn() {
  video_.setFullWindow();
  drawLocationDisplay();
  const ColourSet& four = settings_.colourSet(rowTwoSelectionColourSet);
  put(1, 2, attr(four.bodyFore, four.bodyBack), std::string(screenColumns, ' '));
  mainScreen_.showModeLabel(modelabel::select);

  // The old definition is saved before the new one replaces it, and saveUnder() runs before the
  // area is cleared, while the screen below is still intact.
  windows_.backupWindowDef(window::pageSelection);
  windows_.defineWindow(window::pageSelection, window::pageSelection, selectionLeft, selectionTop, selectionRight,
                        selectionBottom);
  windows_.saveUnder(window::pageSelection);

  const ColourSet& seven = windows_.colourSetOfWindow(window::pageButtons);
  // Clearing works on the current text window, so it is narrowed to the column first. The full
  // window is set again afterwards because put() uses screen coordinates.
  video_.setTextWindow(selectionLeft, selectionTop, selectionRight, selectionBottom);
  video_.setTextColours(seven.frameFore, seven.frameBack);
  video_.clearWindow();
  video_.setFullWindow();

  for (int row = selectionTop; row <= selectionBottom; ++row)
    put(selectionLeft, row, attr(black, black), std::string(1, fullBlock));
  // All buttons are drawn plain and the current one again on top, the order that pageButtonAt()
  // assumes.
  for (int p = 1; p <= pagesPerLevel; ++p) drawPageButton(p, false);
  drawPageButton(state_.location.page, true);
}

// Closes the list of the box in the current location, so it must be called before the location
// moves to another box.
void MenuDisplay::closeBox() {
  if (validBox(state_.location.box)) windows_.closeWindow(tables_.box(state_.location.box).listWindow);
}

void MenuDisplay::redrawMenu() {
  // The list is closed before the page is drawn again, and showMenu() opens it anew on top of the
  // fresh page.
  closeBox();
  drawPage(true);
  showMenu();
}

bool MenuDisplay::currentBoxHasOptions() const {
  return validBox(state_.location.box) && tables_.box(state_.location.box).shownOptions() > 0;
}

int MenuDisplay::optionLineAt(int column, int row) const {
  if (!validBox(state_.location.box)) return 0;
  const MenuBox& b = tables_.box(state_.location.box);
  // Inside the list window's frame: from its third column to its fourth last.
  const int option = row - b.listTop;
  // Reverses the row used by drawOptionLine(): with a top row of 4, row 6 is option 2. Rows above
  // the first or below the last shown option give 0.
  if (option < 1 || option > b.shownOptions()) return 0;
  // The bounds match the drawn line when the window is 31 columns wide: from column 10 to 40 they
  // accept 12 to 37, which are the 26 cells of a line.
  return column >= b.listLeft + 2 && column <= b.listRight - 3 ? option : 0;
}

int MenuDisplay::boxButtonAt(int column, int row) const {
  return drawnLastAt(state_.location.box, boxesPerPage, [&](int box) {
    const MenuBox& b = tables_.box(box);
    return onLabel(column, row, b.buttonLeft, b.buttonTop, buttonWidth);
  });
}

// Only the button's own row and width count; the shadow beside and below it does not.
int MenuDisplay::pageButtonAt(int column, int row) const {
  return drawnLastAt(state_.location.page, pagesPerLevel, [&](int page) {
    const MenuPage& p = tables_.page(page);
    return onLabel(column, row, p.buttonColumn, p.buttonRow, pageButtonWidth);
  });
}

}  // namespace qv
