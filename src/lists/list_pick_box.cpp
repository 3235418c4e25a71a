#include "lists/list_pick_box.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "lists/scrolling_list.h"
#include "platform/dos_error.h"
#include "platform/run_end.h"
#include "screen/keyboard_input.h"
#include "screen/main_screen.h"
#include "screen/screen_kit.h"
#include "text/file_lines.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

// Every caller's box: the entry width comes out as 40.
constexpr std::uint8_t boxLeft = 4, boxTop = 3, boxRight = 48, boxBottom = 20;
constexpr std::size_t lineLimit = 80;
constexpr std::uint32_t freshKeyPause = 20;
constexpr const char* otherListsTopic = "LST01";
constexpr const char* commandTopicPrefix = "QVC";
constexpr char upArrow = '\x1E';    // ▲
constexpr char downArrow = '\x1F';  // ▼

using Edge = ScrollingList::Edge;
using Marker = ScrollingList::Marker;

// The list file's lines that are not blank, each held whole in the kit's
// memory as one blank and the line padded to `width`, the first 600 of them;
// `total` counts them all. A file that cannot be opened is an empty list.
std::vector<MemoryBudget::Block> readEntries(Disk& disk, ScreenKit& kit, const std::string& listFileName,
                                             std::size_t width, int& total) {
  std::vector<std::string> lines;
  readFileLines(disk, listFileName, lineLimit, lines);
  std::vector<MemoryBudget::Block> entries;
  total = 0;
  for (const std::string& line : lines) {
    const std::string text = trim(line, ' ');
    if (text.empty()) continue;
    if (++total > ListPickBox::maxEntries) continue;
    // Held whole, shown in the box's 40 columns: a host path or program name
    // cut to fit would name one that does not exist.
    const std::string held = padRight(" " + text, ' ', width);
    MemoryBudget::Block block = kit.memory().allocate(static_cast<std::uint32_t>(held.size()));
    if (!block && !held.empty()) throw RuntimeError{dos::heapOverflow};
    std::copy(held.begin(), held.end(), block.bytes().begin());
    entries.push_back(std::move(block));
    kit.windows().showFreeMemory();
  }
  return entries;
}

// The window's rows for the list; a list shorter than them shortens the window.
int fitRows(Windows& windows, int window, int entries) {
  const WindowDef& d = windows.windowDef(window);
  const int rows = std::max(d.bottom - d.top - 2, 0);
  if (entries >= rows) return rows;
  windows.defineWindow(window, d.colourSet, d.left, d.top, d.right, static_cast<std::uint8_t>(d.top + entries + 2));
  return entries;
}

// One call's box on the screen: the entries on the window's rows, the scroll
// markers on its frame, and the keys that move through them.
class PickBox {
 public:
  PickBox(ScreenKit& kit, KeyboardInput& input, Clock& clock, int window,
          const std::vector<MemoryBudget::Block>& entries, int total)
      : kit_(kit),
        input_(input),
        clock_(clock),
        window_(window),
        entries_(entries),
        total_(total),
        list_(static_cast<int>(entries.size()), fitRows(kit.windows(), window, static_cast<int>(entries.size())),
              {.entry = [this](int row, int entry, bool highlighted) { drawEntry(row, entry, highlighted); },
               .marker = [this](Edge edge, Marker marker) { drawMarker(edge, marker); },
               .click = [this] { input_.keyClick(); }}) {}

  void draw() {
    kit_.windows().openWindow(window_);
    list_.drawRows();
    list_.highlight(true);
    drawMarker(Edge::below, list_.rows() < list_.entries() ? Marker::shown : Marker::hidden);
  }

  // The keys until an entry is picked: its number, or 0 for Esc. F1 shows
  // help on the entry under the cursor.
  int pick(const std::function<void(int entry)>& help) {
    for (;;) {
      input_.flushKeyboard();
      clock_.pause(freshKeyPause);
      if (const std::optional<int> picked = answer(menuevent::upperCased(input_.readEvent()), help)) return *picked;
      list_.updateMarkers();
    }
  }

  std::string entry(int n) const {
    const MemoryBudget::Block& block = entries_[static_cast<std::size_t>(n - 1)];
    return std::string(block.bytes().begin(), block.bytes().end());
  }

 private:
  // The entry picked, 0 for none, or nothing while the pick goes on.
  std::optional<int> answer(std::uint8_t code, const std::function<void(int entry)>& help) {
    switch (code) {
      case scan::f1: help(list_.current()); break;
      case scan::home: list_.home(); break;
      case scan::end: list_.end(); break;
      case scan::pgUp: list_.pageUp(); break;
      case scan::pgDn: list_.pageDown(); break;
      case scan::up:
      case event::mouseUp: list_.up(); break;
      case scan::down:
      case event::mouseDown: list_.down(); break;
      case key::enter:
        if (list_.onEntry()) return list_.current();
        list_.scrollAt(list_.cursorRow());
        break;
      case event::leftButton: {
        // An entry is picked; a marker scrolls as Enter on it does, the cursor staying where it is.
        const int at = layout().cursorRowAt(input_.lastMouseColumn(), input_.lastMouseRow());
        if (at >= 1 && at <= list_.rows()) {
          list_.pointAt(at);
          return list_.current();
        }
        if (at >= 0) list_.scrollAt(at);
        break;
      }
      case key::esc:
      case event::rightButton: return 0;
      default: break;
    }
    return std::nullopt;
  }

  PickBoxLayout layout() const {
    const WindowDef& d = kit_.windows().windowDef(window_);
    return {d.left, d.top, d.right, list_.rows()};
  }
  const ColourSet& colourSet() const { return kit_.windows().colourSetOfWindow(window_); }
  std::uint8_t colours(bool accent) const {
    const ColourSet& c = colourSet();
    return accent ? VideoKit::makeAttr(c.accentFore, c.accentBack) : VideoKit::makeAttr(c.bodyFore, c.bodyBack);
  }
  void drawEntry(int row, int entry, bool highlighted) {
    const WindowDef& d = kit_.windows().windowDef(window_);
    const MemoryBudget::Block& block = entries_[static_cast<std::size_t>(entry - 1)];
    kit_.video().writeAt(d.left + 2, d.top + row, colours(highlighted),
                         std::string_view(reinterpret_cast<const char*>(block.bytes().data()),
                                          std::min<std::size_t>(block.size(), ListPickBox::entryLimit)));
  }
  // The frame line with the arrow on it; the lower one says when the list is cut.
  void drawMarker(Edge edge, Marker state) {
    const WindowDef& d = kit_.windows().windowDef(window_);
    const ColourSet& c = colourSet();
    const int row = edge == Edge::above ? d.top : d.bottom - 1;
    const int width = d.right - d.left - 4;
    if (width > 0)
      kit_.video().writeAt(d.left + 2, row, VideoKit::makeAttr(c.frameFore, c.frameBack),
                           repeatChar(frameStyle(c.frameStyle).horizontal, static_cast<std::size_t>(width)));
    if (state != Marker::hidden)
      kit_.video().writeAt(d.left + PickBoxLayout::markerOffset, row, colours(state == Marker::selected),
                           std::string{' ', edge == Edge::above ? upArrow : downArrow, ' '});
    if (edge == Edge::below && total_ > list_.entries()) {
      const std::string notice = ListPickBox::cutNotice(list_.entries(), total_);
      kit_.video().writeAt(d.right - 3 - static_cast<int>(notice.size()), d.bottom - 1, colours(false), notice);
    }
  }

  ScreenKit& kit_;
  KeyboardInput& input_;
  Clock& clock_;
  int window_;
  const std::vector<MemoryBudget::Block>& entries_;
  int total_;
  ScrollingList list_;
};

}  // namespace

// In a box at left 4, top 3, right 48 with 15 rows, column 6 of row 4 gives 1, and columns 9 to 11
// give 0 on row 3 and 16 on row 19. A marker's cells count even while it is hidden; scrollAt
// decides whether there is anything to scroll.
int PickBoxLayout::cursorRowAt(int column, int row) const {
  const bool onMarker = column >= left + markerOffset && column < left + markerOffset + markerWidth;
  if (row == top) return onMarker ? 0 : -1;
  if (row == top + visibleRows + 1) return onMarker ? visibleRows + 1 : -1;
  if (row > top && row <= top + visibleRows && column >= left + 2 && column <= right - 3) return row - top;
  return -1;
}

std::string ListPickBox::cutNotice(int shown, int total) {
  return " only " + intToStr(shown) + " of " + intToStr(total) + " shown ";
}

ListPickBox::ListPickBox(Disk& disk, Clock& clock, ScreenKit& kit, KeyboardInput& input, ShowHelpTopic help)
    : disk_(disk), clock_(clock), kit_(kit), input_(input), help_(std::move(help)) {}

std::string ListPickBox::pickFromListFile(int window, bool drawOnEntry, bool closeOnExit,
                                          const std::string& listFileName) {
  Windows& windows = kit_.windows();
  windows.backupWindowDef(window);
  windows.defineWindow(window, static_cast<std::uint8_t>(window), boxLeft, boxTop, boxRight, boxBottom);
  const WindowDef& d = windows.windowDef(window);
  const std::size_t width = static_cast<std::size_t>(std::max(d.right - d.left - 4, 0));
  pickedEntry_ = 0;

  int total = 0;
  std::vector<MemoryBudget::Block> entries = readEntries(disk_, kit_, listFileName, width, total);
  std::string result;
  {
    PickBox box(kit_, input_, clock_, window, entries, total);
    if (drawOnEntry) box.draw();
    if (const int picked = box.pick([&](int current) { showHelp(listFileName, current); })) {
      result = box.entry(picked);
      pickedEntry_ = picked;
    }
  }

  if (closeOnExit) windows.closeWindow(window);
  entries.clear();
  windows.showFreeMemory();
  windows.restoreWindowDef(window);
  return result;
}

// Each entry of the command list has a topic of its own, the other lists one for all.
void ListPickBox::showHelp(const std::string& listFileName, int entry) {
  MainScreen& screen = kit_.mainScreen();
  screen.showHelpLine(helpline::escapeOnly);
  screen.showModeLabel(modelabel::help);
  const std::string topic =
      listFileName == commandListName ? commandTopicPrefix + padLeft(intToStr(entry), '0', 2) : otherListsTopic;
  if (help_) help_(topic);
  screen.showModeLabel(modelabel::edit);
  screen.showHelpLine(helpline::escape);
}

}  // namespace qv
