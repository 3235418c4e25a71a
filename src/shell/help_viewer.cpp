#include "shell/help_viewer.h"

#include <array>
#include <vector>

#include "lists/scrolling_list.h"
#include "screen/keyboard_input.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "screen/window_numbers.h"
#include "text/file_lines.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

struct Texts {
  const char* notice = " Press <ESC> to Continue ";
  const char* escape = "<ESC>";
};
constexpr Texts texts{};

constexpr int headingLines = 2;
constexpr std::uint8_t blink = 0x80;

}  // namespace

HelpViewer::HelpViewer(Disk& disk, ScreenKit& kit, KeyboardInput& input, Messages& messages)
    : disk_(disk), kit_(kit), input_(input), messages_(messages) {}

void HelpViewer::showHelpTopic(const std::string& fileName, const std::string& topic) {
  // Key lines are compared whole, so the lines are read uncut.
  std::vector<std::string> file;
  if (!readFileLines(disk_, fileName, std::string::npos, file)) {
    // Without its help file the system still works: say so and go on.
    messages_.showMessage(message::helpFileNotFound);
    return;
  }
  std::size_t key = 0;
  while (key < file.size() && file[key] != topic) ++key;
  // A key on the last line has no text: not there either.
  if (key + 1 >= file.size()) {
    messages_.showMessage(message::helpNotAvailable);
    return;
  }
  // Always 19 lines: a file that ends sooner leaves the rest empty, and a key
  // line within them is text like any other.
  std::array<std::string, topicLines> lines;
  for (int i = 0; i < topicLines && key + 1 + i < file.size(); ++i) lines[i] = head(file[key + 1 + i], lineWidth);

  kit_.mainScreen().showHelpLine(helpline::escapeOnly);
  Windows& windows = kit_.windows();
  windows.openWindow(window::help);
  const WindowDef& w = windows.windowDef(window::help);
  // Colour set 10 whatever set the window's definition names.
  const ColourSet& c = kit_.settings().colourSet(window::help);
  VideoKit& video = kit_.video();
  // The topic's lines fill the window's rows; nothing is highlighted.
  ScrollingList shown(topicLines, topicLines, {.entry = [&](int row, int line, bool) {
                        const std::uint8_t attr = line <= headingLines ? VideoKit::makeAttr(c.barFore, c.barBack)
                                                                       : VideoKit::makeAttr(c.bodyFore, c.bodyBack);
                        video.writeAt(w.left + 2, w.top + row, attr,
                                      " " + padRight(lines[static_cast<std::size_t>(line - 1)], ' ', lineWidth) + " ");
                      }});
  shown.drawRows();
  video.writeAt(w.right - 27, w.bottom - 1, VideoKit::makeAttr(c.noticeFore, c.noticeBack), texts.notice);
  video.writeAt(w.right - 20, w.bottom - 1,
                static_cast<std::uint8_t>(VideoKit::makeAttr(c.accentFore, c.accentBack) | blink), texts.escape);

  for (;;) {
    const std::uint8_t code = input_.readEvent();
    if (code == key::esc || code == event::rightButton) break;
  }
  windows.closeWindow(window::help);
}

}  // namespace qv
