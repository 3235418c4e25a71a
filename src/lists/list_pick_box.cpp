#include "lists/list_pick_box.h"

#include <algorithm>
#include <vector>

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

enum class Marker { hidden, shown, selected };

// One call's box on the screen: T is the entry on the first row, R the cursor
// row (0 and V + 1 are the markers).
class Box {
 public:
  Box(ScreenKit& kit, int window, const std::vector<MemoryBudget::Block>& entries, int total)
      : n(static_cast<int>(entries.size())), kit_(kit), window_(window), entries_(entries), total_(total) {}

  void setUp() {
    const WindowDef& d = kit_.windows().windowDef(window_);
    v = std::max(d.bottom - d.top - 2, 0);
    if (n < v) {
      v = n;
      kit_.windows().defineWindow(window_, d.colourSet, d.left, d.top, d.right,
                                  static_cast<std::uint8_t>(d.top + n + 2));
    }
  }
  void draw() {
    kit_.windows().openWindow(window_);
    drawRows();
    highlight(true);
    lower(t + v - 1 < n ? Marker::shown : Marker::hidden);
  }

  int lastTop() const { return n - v + 1; }
  PickBoxLayout layout() const {
    const WindowDef& d = kit_.windows().windowDef(window_);
    return {d.left, d.top, d.right, v};
  }
  bool onRow() const { return r >= 1 && r <= v; }
  std::string entry() const {
    const MemoryBudget::Block& block = entries_[static_cast<std::size_t>(t + r - 2)];
    return std::string(block.bytes().begin(), block.bytes().end());
  }

  void drawRows() {
    for (int row = 1; row <= v; ++row) drawRow(row, false);
  }
  void highlight(bool on) {
    if (onRow()) drawRow(r, on);
  }
  void upper(Marker state) { drawMarker(kit_.windows().windowDef(window_).top, upArrow, state); }
  void lower(Marker state) {
    const WindowDef& d = kit_.windows().windowDef(window_);
    drawMarker(d.bottom - 1, downArrow, state);
    if (total_ > n) {
      const std::string notice = ListPickBox::cutNotice(n, total_);
      kit_.video().writeAt(d.right - 3 - static_cast<int>(notice.size()), d.bottom - 1, colours(false), notice);
    }
  }
  // One line towards the marker on cursor row `marker` (0 or V + 1), if there is
  // more that way; the rows drawn again, and the highlight if the cursor is on one.
  void scrollAt(int marker) {
    if (marker == 0 && t > 1) {
      --t;
      drawRows();
      highlight(true);
      if (t == 1) upper(Marker::hidden);
    } else if (marker == v + 1 && t < lastTop()) {
      ++t;
      drawRows();
      highlight(true);
      if (t == lastTop()) lower(Marker::hidden);
    }
  }
  // While the cursor is on a row, the markers say whether there is more above and below.
  void updateMarkers() {
    if (!onRow()) return;
    upper(t > 1 ? Marker::shown : Marker::hidden);
    lower(t < lastTop() ? Marker::shown : Marker::hidden);
  }

  int n;
  int v = 0;
  int t = 1;
  int r = 1;

 private:
  const ColourSet& colourSet() const { return kit_.windows().colourSetOfWindow(window_); }
  std::uint8_t colours(bool accent) const {
    const ColourSet& c = colourSet();
    return accent ? VideoKit::makeAttr(c.accentFore, c.accentBack) : VideoKit::makeAttr(c.bodyFore, c.bodyBack);
  }
  void drawRow(int row, bool highlighted) {
    const WindowDef& d = kit_.windows().windowDef(window_);
    const MemoryBudget::Block& block = entries_[static_cast<std::size_t>(t + row - 2)];
    kit_.video().writeAt(d.left + 2, d.top + row, colours(highlighted),
                         std::string_view(reinterpret_cast<const char*>(block.bytes().data()),
                                          std::min<std::size_t>(block.size(), ListPickBox::entryLimit)));
  }
  void drawMarker(int row, char arrow, Marker state) {
    const WindowDef& d = kit_.windows().windowDef(window_);
    const ColourSet& c = colourSet();
    const int width = d.right - d.left - 4;
    if (width > 0)
      kit_.video().writeAt(d.left + 2, row, VideoKit::makeAttr(c.frameFore, c.frameBack),
                           RepeatChar(frameStyle(c.frameStyle).horizontal, static_cast<std::size_t>(width)));
    if (state != Marker::hidden)
      kit_.video().writeAt(d.left + PickBoxLayout::markerOffset, row, colours(state == Marker::selected),
                           std::string{' ', arrow, ' '});
  }

  ScreenKit& kit_;
  int window_;
  const std::vector<MemoryBudget::Block>& entries_;
  int total_;
};

}  // namespace

int PickBoxLayout::cursorRowAt(int column, int row) const {
  const bool onMarker = column >= left + markerOffset && column < left + markerOffset + markerWidth;
  if (row == top) return onMarker ? 0 : -1;
  if (row == top + visibleRows + 1) return onMarker ? visibleRows + 1 : -1;
  if (row > top && row <= top + visibleRows && column >= left + 2 && column <= right - 3) return row - top;
  return -1;
}

std::string ListPickBox::cutNotice(int shown, int total) {
  return " only " + IntToStr(shown) + " of " + IntToStr(total) + " shown ";
}

ListPickBox::ListPickBox(Disk& disk, Clock& clock, ScreenKit& kit, KeyboardInput& input, ShowHelpTopic help)
    : disk_(disk), clock_(clock), kit_(kit), input_(input), help_(std::move(help)) {}

std::string ListPickBox::PickFromListFile(int window, bool drawOnEntry, bool closeOnExit,
                                          const std::string& listFileName) {
  Windows& windows = kit_.windows();
  windows.backupWindowDef(window);
  windows.defineWindow(window, static_cast<std::uint8_t>(window), boxLeft, boxTop, boxRight, boxBottom);
  const WindowDef& d = windows.windowDef(window);
  const std::size_t width = static_cast<std::size_t>(std::max(d.right - d.left - 4, 0));
  pickedEntry_ = 0;

  // A file that cannot be opened is an empty list. Lines of blanks are no entries.
  std::vector<std::string> lines;
  ReadFileLines(disk_, listFileName, lineLimit, lines);
  std::vector<MemoryBudget::Block> entries;
  int total = 0;
  for (const std::string& line : lines) {
    const std::string text = Trim(line, ' ');
    if (text.empty()) continue;
    if (++total > maxEntries) continue;
    // Held whole, shown in the box's 40 columns: a host path or program name
    // cut to fit would name one that does not exist.
    const std::string held = PadRight(" " + text, ' ', width);
    MemoryBudget::Block block = kit_.memory().allocate(static_cast<std::uint32_t>(held.size()));
    if (!block && !held.empty()) throw RuntimeError{dos::heapOverflow};
    std::copy(held.begin(), held.end(), block.bytes().begin());
    entries.push_back(std::move(block));
    windows.showFreeMemory();
  }

  Box box(kit_, window, entries, total);
  box.setUp();
  if (drawOnEntry) box.draw();
  const int n = box.n;
  const int v = box.v;

  MainScreen& screen = kit_.mainScreen();
  std::string result;
  bool done = false;
  while (!done) {
    input_.flushKeyboard();
    clock_.pause(freshKeyPause);
    const std::uint8_t code = menuevent::upperCased(input_.readEvent());
    const bool scrolls = n > 1;
    switch (code) {
      case scan::f1: {
        screen.showHelpLine(helpline::escapeOnly);
        screen.showModeLabel(modelabel::help);
        const std::string topic = listFileName == commandListName
                                      ? commandTopicPrefix + PadLeft(IntToStr(box.t + box.r - 1), '0', 2)
                                      : otherListsTopic;
        if (help_) help_(topic);
        screen.showModeLabel(modelabel::edit);
        screen.showHelpLine(helpline::escape);
        break;
      }
      case scan::home:
        if (!scrolls) break;
        box.t = 1, box.r = 1;
        box.drawRows();
        box.highlight(true);
        box.upper(Marker::hidden);
        break;
      case scan::end:
        if (!scrolls) break;
        box.t = box.lastTop(), box.r = v;
        box.drawRows();
        box.highlight(true);
        box.lower(Marker::hidden);
        break;
      case scan::pgUp:
        if (!scrolls) break;
        if (v < box.t) {
          box.r = std::clamp(box.r, 1, v);
          box.t -= v;
          box.drawRows();
          box.highlight(true);
        } else {
          box.r = 1, box.t = 1;
          box.drawRows();
          box.highlight(true);
          box.upper(Marker::hidden);
        }
        break;
      case scan::pgDn:
        if (!scrolls) break;
        box.t += v;
        if (box.t < box.lastTop()) {
          box.r = std::clamp(box.r, 1, v);
          box.drawRows();
          box.highlight(true);
        } else {
          box.r = v, box.t = box.lastTop();
          box.drawRows();
          box.highlight(true);
          box.lower(Marker::hidden);
        }
        break;
      case scan::up:
      case event::mouseUp:
        if (!scrolls) break;
        if (box.r > 1 && box.r <= v) {
          input_.keyClick();
          box.highlight(false);
          --box.r;
          box.highlight(true);
        } else if (box.r == 1 && box.t > 1) {
          input_.keyClick();
          box.highlight(false);
          box.r = 0;
          box.upper(Marker::selected);
        } else if (box.r == v + 1) {
          input_.keyClick();
          box.r = v;
          box.highlight(true);
          if (box.t > 1) box.upper(Marker::shown);
        }
        break;
      case scan::down:
      case event::mouseDown:
        if (!scrolls) break;
        if (box.r >= 1 && box.r < v) {
          input_.keyClick();
          box.highlight(false);
          ++box.r;
          box.highlight(true);
        } else if (box.r == v && box.t < box.lastTop()) {
          input_.keyClick();
          box.highlight(false);
          box.r = v + 1;
          box.lower(Marker::selected);
        } else if (box.r == 0) {
          input_.keyClick();
          box.r = 1;
          box.highlight(true);
          if (box.t < box.lastTop()) box.lower(Marker::shown);
        }
        break;
      case key::enter:
        if (box.onRow()) {
          result = box.entry();
          pickedEntry_ = box.t + box.r - 1;
          done = true;
        } else {
          box.scrollAt(box.r);
        }
        break;
      case event::leftButton: {
        // An entry is picked; a marker scrolls as Enter on it does, the cursor staying where it is.
        const int at = box.layout().cursorRowAt(input_.lastMouseColumn(), input_.lastMouseRow());
        if (at >= 1 && at <= v) {
          box.highlight(false);
          box.r = at;
          box.highlight(true);
          result = box.entry();
          pickedEntry_ = box.t + box.r - 1;
          done = true;
        } else if (at >= 0) {
          box.scrollAt(at);
        }
        break;
      }
      case key::esc:
      case event::rightButton: done = true; break;
      default: break;
    }
    if (!done) box.updateMarkers();
  }

  if (closeOnExit) windows.closeWindow(window);
  entries.clear();
  windows.showFreeMemory();
  windows.restoreWindowDef(window);
  return result;
}

}  // namespace qv
