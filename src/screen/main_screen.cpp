/*
 * Paints the fixed parts of the 80 by 25 screen by writing rows of cells at absolute positions.
 * Colours are looked up in the settings and window tables on each call, so no painted state is
 * kept here. paintMainScreen works from back to front: desktop, bands, title, help line. Later
 * writes cover earlier ones, so that order matters. Afterwards showHelpLine and showModeLabel can
 * redraw their own cells alone.
 */
#include "screen/main_screen.h"

#include <array>
#include <string>

#include "screen/window_numbers.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

// Entry n - 1 holds help line n. Written from column 3, at most 78 characters fit on the row.
constexpr std::array<const char*, MainScreen::helpLineCount> helpLines{
    "F1=HELP  F2=EDIT  F3=USER  F4/F5  F6=DOS  F7=JUMP  F8=TOOLS  F10=MENU  <ESC> ",
    "F1=HELP                                                                      ",
    "F1=HELP  <ESC>                                                               ",
    "F1=HELP  F8=CLR EOL                                                          ",
    "F1=HELP  F2=INS  F3=DEL  F4=COPY  F5=CUT  F6=PASTE  F8=CLR EOL  F10=SELECT   ",
    "F1=HELP  PgUp/PgDn=LEVEL  <ESC>                                              ",
    "F9=CONTINUE                                                                  ",
    "<ESC>                                                                        ",
};

// Each label is 10 characters wide and fills columns 71 to 80, so a new one covers the old without
// blanking first.
constexpr std::array<const char*, MainScreen::modeLabelCount> modeLabels{
    "   MENU   ", "   HELP   ", "   EDIT   ", "   USER   ", "  LogON   ",
    "   DOS    ", "   JUMP   ", "   TOOL   ", "   TIME   ", "  SELECT  ",
};

// The lower half of this cell takes the foreground colour and the upper half the background, so
// the header band ends halfway down row 3. Row 24 mirrors this for the footer.
constexpr char lowerHalfBlock = '\xDC';
constexpr char upperHalfBlock = '\xDF';
constexpr std::size_t titleWidth = 55;

}  // namespace

void MainScreen::showHelpLine(int n) {
  const ColourSet& c = settings_.colourSet(3);
  const std::uint8_t attr = VideoKit::makeAttr(c.barFore, c.barBack);
  video_.writeAt(1, 25, attr, std::string(80, ' '));
  if (n >= 1 && n <= helpLineCount) video_.writeAt(3, 25, attr, helpLines[n - 1]);
}

void MainScreen::showModeLabel(int n) {
  if (n < 1 || n > modeLabelCount) return;
  const ColourSet& c = settings_.colourSet(14);
  video_.writeAt(71, 1, VideoKit::makeAttr(c.barFore, c.barBack), modeLabels[n - 1]);
}

void MainScreen::paintMainScreen(std::string_view pageTitle) {
  windows_.paintDesktop(window::desktop);
  video_.setFullWindow();

  const ColourSet& top = windows_.colourSetOfWindow(window::headerBand);
  const std::uint8_t topAttr = VideoKit::makeAttr(top.bodyFore, top.bodyBack);
  video_.writeAt(1, 1, topAttr, std::string(80, ' '));
  video_.writeAt(1, 2, topAttr, std::string(80, ' '));
  video_.writeAt(1, 3, topAttr, std::string(80, lowerHalfBlock));

  const ColourSet& bottom = windows_.colourSetOfWindow(window::footerBand);
  const std::uint8_t bottomAttr = VideoKit::makeAttr(bottom.bodyFore, bottom.bodyBack);
  video_.writeAt(1, 24, bottomAttr, std::string(80, upperHalfBlock));
  video_.writeAt(1, 25, bottomAttr, std::string(80, ' '));

  const ColourSet& one = settings_.colourSet(1);
  const ScreenLimits& limits = video_.screenLimits();
  // With limits of 1 and 25 the two strips lie on rows 4 and 23, just inside the half-block rows.
  video_.writeAt(1, limits.top + 3, VideoKit::makeAttr(one.barFore, one.barBack), std::string(80, ' '));
  video_.writeAt(1, limits.bottom - 2, VideoKit::makeAttr(one.noticeFore, one.noticeBack), std::string(80, ' '));

  const ColourSet& desk = windows_.colourSetOfWindow(window::desktop);
  std::string title = pageTitle.empty() ? std::string(titleWidth, ' ') : centre(pageTitle, ' ', titleWidth);
  // A title wider than its band is cut rather than run into the mode label.
  video_.writeAt(1, 1, VideoKit::makeAttr(desk.accentFore, desk.accentBack), head(title, titleWidth));

  // Replaces the footer colours written to row 25 above, so it must come after the bands.
  showHelpLine(1);
  windows_.showFreeMemory();
}

}  // namespace qv
