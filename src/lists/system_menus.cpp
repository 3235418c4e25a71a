/*
 * Runs the pop-up menus and menu bars described in the internal menu file and returns the user's
 * choice as a number. Each picker loads its section, reserves budget memory for the records,
 * draws, and then loops over events until the result is no longer -1. Highlighting works by
 * writing the old item or caption again in body colours and the new one in accent colours. On the
 * way out the window is closed if asked, and the reserved memory is released.
 */
#include "lists/system_menus.h"

#include <algorithm>
#include <vector>

#include "platform/dos_error.h"
#include "platform/run_end.h"
#include "screen/keyboard_input.h"
#include "screen/main_screen.h"
#include "screen/screen_kit.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr std::uint32_t settlePause = 16;  // milliseconds before the first key counts
constexpr std::uint16_t barColumnStep = 6;
constexpr int descriptionColumn = 2;
constexpr int descriptionRow = 25;
constexpr int descriptionColourSet = 3;

// Wraps 1..count round.
int stepRound(int current, int delta, int count) { return (current - 1 + delta + count) % count + 1; }

}  // namespace

SystemMenus::SystemMenus(Disk& disk, Clock& clock, ScreenKit& kit, KeyboardInput& input, ShowHelpTopic help)
    : disk_(disk), clock_(clock), kit_(kit), input_(input), help_(std::move(help)) {}

// The block is reserved for its size alone: the pickers keep the menu in a local record and never
// write to the block. When the budget cannot give it, the run error for a full heap is thrown.
MemoryBudget::Block SystemMenus::takeMemory(std::size_t bytes) {
  MemoryBudget::Block block = kit_.memory().allocate(static_cast<std::uint32_t>(bytes));
  if (!block) throw RuntimeError{dos::heapOverflow};
  kit_.windows().showFreeMemory();
  return block;
}

void SystemMenus::writeItem(const PopupMenu& menu, int item, bool highlighted) {
  // Items out of range are passed over, so a menu without items can be drawn with its current item
  // at 1.
  if (item < 1 || item > menu.itemCount) return;
  const ColourSet& c = kit_.settings().colourSet(menu.window);
  const std::uint8_t attribute =
      highlighted ? VideoKit::makeAttr(c.accentFore, c.accentBack) : VideoKit::makeAttr(c.bodyFore, c.bodyBack);
  kit_.video().writeAt(menu.left + 2, menu.top + item, attribute, menu.items[static_cast<std::size_t>(item - 1)].view());
}

void SystemMenus::drawPopup(const PopupMenu& menu) {
  Windows& windows = kit_.windows();
  windows.defineWindow(menu.window, menu.window, menu.left, menu.top, menu.right, menu.bottom);
  windows.openWindow(menu.window);
  for (int i = 1; i <= menu.itemCount; ++i) writeItem(menu, i, false);
}

void SystemMenus::writeCaption(const BarEntry& entry, bool highlighted) {
  const ColourSet& c = kit_.settings().colourSet(entry.window);
  const std::uint8_t attribute =
      highlighted ? VideoKit::makeAttr(c.accentFore, c.accentBack) : VideoKit::makeAttr(c.bodyFore, c.bodyBack);
  kit_.video().writeAt(entry.left, entry.top, attribute, entry.caption.view());
  // An entry without a description leaves the last one standing.
  if (highlighted && !entry.description.empty()) {
    // The description takes its colours from set 3, not from the entry's own set.
    const ColourSet& three = kit_.settings().colourSet(descriptionColourSet);
    kit_.video().writeAt(descriptionColumn, descriptionRow, VideoKit::makeAttr(three.accentFore, three.bodyBack),
                         entry.description.view());
  }
}

void SystemMenus::showHelp(const std::string& topic, int modeLabelAfter) {
  MainScreen& screen = kit_.mainScreen();
  screen.showModeLabel(modelabel::help);
  if (help_) help_(topic);
  screen.showModeLabel(modeLabelAfter);
  screen.showHelpLine(helpline::escape);
}

int SystemMenus::PickFromPopup(bool drawOnEntry, bool closeOnExit, int firstItem, const std::string& fileName,
                               const std::string& header, const std::string& helpKey) {
  // Loaded before anything is drawn or reserved, so a missing file or section ends the run with
  // the screen as it was.
  const PopupMenu menu = LoadPopupSection(disk_, fileName, header);
  MemoryBudget::Block held = takeMemory(sizeof(PopupMenu));
  const int count = menu.itemCount;
  // The inner max keeps the clamp's bounds in order for an empty menu, where current becomes 1.
  int current = std::clamp(firstItem, 1, std::max(count, 1));

  if (drawOnEntry) {
    drawPopup(menu);
    writeItem(menu, current, true);
  }
  clock_.pause(settlePause);
  // Flushed after the pause, so that keys arriving while it lasts are dropped too.
  input_.flushKeyboard();
  kit_.mainScreen().showHelpLine(helpline::escape);

  auto move = [&](int delta) {
    if (count == 0) return;
    input_.keyClick();
    writeItem(menu, current, false);
    // With 5 items, up from 1 gives (0 - 1 + 5) % 5 + 1 = 5. The check for 0 above also keeps the
    // remainder from dividing by zero.
    current = stepRound(current, delta, count);
    writeItem(menu, current, true);
  };

  int result = -1;
  while (result < 0) {
    switch (menuevent::upperCased(input_.readEvent())) {
      // The item number has two digits here: item 3 adds 03 to the help key.
      case scan::f1: showHelp(helpKey + PadLeft(IntToStr(current), '0', 2), modelabel::edit); break;
      case scan::up:
      case event::mouseUp: move(-1); break;
      case scan::down:
      case event::mouseDown: move(1); break;
      case key::enter:
      // The left button takes the highlighted item wherever the pointer stands; an empty menu
      // gives 0, the same as Esc.
      case event::leftButton: result = count > 0 ? current : 0; break;
      case key::esc:
      case event::rightButton: result = 0; break;
      default: break;
    }
  }

  if (closeOnExit) kit_.windows().closeWindow(menu.window);
  held.release();
  kit_.windows().showFreeMemory();
  return result;
}

int SystemMenus::PickFromMenuBar(bool openOnEntry, bool closeOnExit, int firstEntry, const std::string& fileName,
                                 const std::string& header, const std::string& helpKey) {
  const MenuBar bar = LoadMenuBarSection(disk_, fileName, header);
  std::vector<MemoryBudget::Block> held;
  for (int i = 0; i < bar.entryCount; ++i) {
    // One pair for each entry: 63 bytes for the caption record and 580 for the pull-down, so a bar
    // of 5 entries asks for 3215.
    held.push_back(takeMemory(sizeof(BarEntry)));
    held.push_back(takeMemory(sizeof(PopupMenu)));
  }
  const int count = bar.entryCount;
  // These helpers count from 1 and check nothing, so code that uses them must first know that the
  // bar has entries.
  auto entry = [&](int n) -> const BarEntry& { return bar.entries[static_cast<std::size_t>(n - 1)]; };
  auto pullDown = [&](int n) -> const PopupMenu& { return bar.pullDowns[static_cast<std::size_t>(n - 1)]; };
  auto hasItems = [&](int n) { return pullDown(n).itemCount > 0; };

  Windows& windows = kit_.windows();
  for (int n = 1; n <= count; ++n) {
    const BarEntry& e = entry(n);
    windows.defineWindow(e.window, e.window, e.left, e.top, e.right, e.bottom);
    writeCaption(e, false);
  }

  int current = 1;
  int item = 1;
  // Makes entry n current and opens its pull-down, if it has items. The item goes back to 1, so
  // returning to an entry does not bring back the item left there.
  auto enter = [&](int n) {
    current = n;
    item = 1;
    writeCaption(entry(current), true);
    if (hasItems(current)) {
      drawPopup(pullDown(current));
      writeItem(pullDown(current), item, true);
    }
  };
  if (openOnEntry && count > 0) enter(std::clamp(firstEntry, 1, count));
  input_.setMouseColumnStep(barColumnStep);
  input_.flushKeyboard();

  auto moveAlong = [&](int delta) {
    if (count == 0) return;
    input_.keyClick();
    writeCaption(entry(current), false);
    // The old pull-down is closed before current changes, since its window number is looked up
    // through current.
    if (hasItems(current)) windows.closeWindow(pullDown(current).window);
    enter(stepRound(current, delta, count));
  };
  auto moveDown = [&](int delta) {
    if (count == 0 || !hasItems(current)) return;
    input_.keyClick();
    const PopupMenu& menu = pullDown(current);
    writeItem(menu, item, false);
    item = stepRound(item, delta, menu.itemCount);
    writeItem(menu, item, true);
  };

  int result = -1;
  while (result < 0) {
    switch (menuevent::upperCased(input_.readEvent())) {
      // Unlike the pop-up's topic, the numbers are not padded: entry 3 with item 12 adds 312. With
      // at most 8 entries the first digit is the entry.
      case scan::f1: showHelp(helpKey + IntToStr(current) + IntToStr(item), modelabel::user); break;
      case scan::left:
      case event::mouseLeft: moveAlong(-1); break;
      case scan::right:
      case event::mouseRight: moveAlong(1); break;
      case scan::up:
      case event::mouseUp: moveDown(-1); break;
      case scan::down:
      case event::mouseDown: moveDown(1); break;
      case key::enter:
      // Entry 3 with item 2 gives 302. Items go up to 14, so they fit in the last two digits. An
      // entry without a pull-down keeps item 1, so entry 3 then gives 301.
      case event::leftButton: result = count > 0 ? current * 100 + item : 0; break;
      case key::esc:
      case event::rightButton:
        // Only leaving without a choice takes the highlight off; after a pick the caption stays
        // highlighted.
        if (count > 0) writeCaption(entry(current), false);
        result = 0;
        break;
      default: break;
    }
  }

  // Only a pull-down that has items was opened: closing the window number of
  // one without items could take away a window of the caller's.
  if (closeOnExit && count > 0 && hasItems(current)) windows.closeWindow(pullDown(current).window);
  // The blocks were pushed in pairs, so the count is even and i + 1 is within range.
  for (std::size_t i = 0; i < held.size(); i += 2) {
    held[i].release();
    held[i + 1].release();
    windows.showFreeMemory();
  }
  return result;
}

}  // namespace qv
