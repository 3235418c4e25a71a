/*
 * Shows the pop-ups and menu bars of the internal menu file and turns keys and clicks into a
 * picked number. Both pick functions load their section afresh, take memory blocks for its
 * records, draw, drop pending keys, loop until a choice or Esc, then close what they were asked to
 * close and give the blocks back. A bar runs on two scrolling lists, one for the captions and one
 * for the items of the current pull-down, the second rebuilt whenever the caption changes. The
 * lists draw through references to the loaded menu, which must therefore outlive them.
 */
#include "lists/system_menus.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "lists/scrolling_list.h"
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

std::uint8_t colours(const ColourSet& c, bool highlighted) {
  return highlighted ? VideoKit::makeAttr(c.accentFore, c.accentBack) : VideoKit::makeAttr(c.bodyFore, c.bodyBack);
}

void writeItem(ScreenKit& kit, const PopupMenu& menu, int item, bool highlighted) {
  // Items count from 1 and the window's top row is its frame, so item 1 lands on top + 1, the same
  // row PopupMenu::itemAt() maps back to it.
  kit.video().writeAt(menu.left + 2, menu.top + item, colours(kit.settings().colourSet(menu.window), highlighted),
                      menu.items[static_cast<std::size_t>(item - 1)].view());
}

// The pop-up's window, framed and empty.
void openPopup(ScreenKit& kit, const PopupMenu& menu) {
  Windows& windows = kit.windows();
  windows.defineWindow(menu.window, menu.window, menu.left, menu.top, menu.right, menu.bottom);
  windows.openWindow(menu.window);
}

void writeCaption(ScreenKit& kit, const BarEntry& entry, bool highlighted) {
  kit.video().writeAt(entry.left, entry.top, colours(kit.settings().colourSet(entry.window), highlighted),
                      entry.caption.view());
  // An entry without a description leaves the last one standing.
  if (highlighted && !entry.description.empty()) {
    const ColourSet& three = kit.settings().colourSet(descriptionColourSet);
    // A description is at least 36 characters long, so a short one also covers the first 36 of the
    // one before it.
    kit.video().writeAt(descriptionColumn, descriptionRow, VideoKit::makeAttr(three.accentFore, three.bodyBack),
                        entry.description.view());
  }
}

// A pop-up's items, all shown, the cursor going round.
ScrollingList itemList(ScreenKit& kit, KeyboardInput& input, const PopupMenu& menu) {
  // With as many rows as entries the list never scrolls: top stays 1, row and item are the same
  // number, and no marker callable is needed. The menu is captured by reference.
  return ScrollingList(
      menu.itemCount, menu.itemCount,
      {.entry = [&kit, &menu](int, int item, bool highlighted) { writeItem(kit, menu, item, highlighted); },
       .click = [&input] { input.keyClick(); }});
}

// A menu bar while it is shown: its captions, and the items of the pull-down
// under the current one.
class BarPick {
 public:
  // The caption callable captures this, so the object must stay where it was built. The captions
  // get no click callable because moveTo() clicks itself. pullDown(1) can be read even for an
  // empty bar, as the array has a fixed size.
  BarPick(ScreenKit& kit, KeyboardInput& input, const MenuBar& bar)
      : kit_(kit),
        input_(input),
        bar_(bar),
        count_(bar.entryCount),
        captions_(count_, count_,
                  {.entry = [this](int, int n, bool highlighted) { writeCaption(kit_, entry(n), highlighted); }}),
        items_(itemList(kit, input, pullDown(1))) {}

  void drawCaptions() {
    for (int n = 1; n <= count_; ++n) {
      const BarEntry& e = entry(n);
      kit_.windows().defineWindow(e.window, e.window, e.left, e.top, e.right, e.bottom);
    }
    captions_.drawRows();
  }
  // The caption highlighted and its pull-down open.
  void enter(int n) {
    // moveTo() draws nothing, so the caption left behind must already have lost its highlight. The
    // new item list starts on item 1, also when the pull-down is empty, which is where the 1 in
    // its result comes from.
    captions_.moveTo(n);
    items_ = itemList(kit_, input_, pullDown(n));
    captions_.highlight(true);
    if (hasItems(n)) {
      openPopup(kit_, pullDown(n));
      items_.drawRows();
      items_.highlight(true);
    }
  }
  // Bar entry x 100 + the item of its pull-down (1 when it has none), or 0
  // for Esc. F1 asks `help` about the entry and its item.
  int pick(const std::function<void(int entry, int item)>& help) {
    for (;;) {
      switch (menuevent::upperCased(input_.readEvent())) {
        case scan::f1: help(current(), items_.current()); break;
        case scan::left: moveAlong(-1); break;
        case scan::right: moveAlong(1); break;
        case scan::up:
        case event::mouseUp: moveDown(-1); break;
        case scan::down:
        case event::mouseDown: moveDown(1); break;
        // In an empty bar both lists still stand on 1, and picked() would give 101.
        case key::enter: return count_ > 0 ? picked() : 0;
        case event::leftButton:
          if (const int result = click(input_.lastMouseColumn(), input_.lastMouseRow()); result >= 0) return result;
          break;
        case key::esc:
        case event::rightButton:
          if (count_ > 0) captions_.highlight(false);
          return 0;
        default: break;
      }
    }
  }
  // Only a pull-down that has items was opened: closing the window number of
  // one without items could take away a window of the caller's.
  void closePullDown() {
    if (count_ > 0 && hasItems(current())) kit_.windows().closeWindow(pullDown(current()).window);
  }

 private:
  int current() const { return captions_.current(); }
  // Entry 3 with item 2 gives 302. A pull-down holds at most 14 items, so the item never runs into
  // the hundreds.
  int picked() const { return current() * 100 + items_.current(); }
  const BarEntry& entry(int n) const { return bar_.entries[static_cast<std::size_t>(n - 1)]; }
  const PopupMenu& pullDown(int n) const { return bar_.pullDowns[static_cast<std::size_t>(n - 1)]; }
  bool hasItems(int n) const { return pullDown(n).itemCount > 0; }

  void moveTo(int n) {
    input_.keyClick();
    // The highlight and the open pull-down both belong to the current entry, so they go before
    // enter() changes which one that is.
    captions_.highlight(false);
    closePullDown();
    enter(n);
  }
  void moveAlong(int delta) {
    // stepped() divides by the number of captions, so an empty bar must not get there.
    if (count_ > 0) moveTo(captions_.stepped(delta));
  }
  void moveDown(int delta) {
    if (count_ > 0 && hasItems(current())) items_.stepRound(delta);
  }
  // An item of the open pull-down is picked. A caption is moved to: its
  // pull-down opens, and a caption with none to open is picked. -1: nothing
  // picked.
  int click(int column, int row) {
    if (count_ == 0) return -1;
    // The open pull-down is tried before the bar, so a cell that belongs to both counts as an
    // item.
    if (hasItems(current())) {
      if (const int n = pullDown(current()).itemAt(column, row)) {
        items_.select(n);
        return picked();
      }
    }
    const int n = bar_.entryAt(column, row);
    if (n == 0) return -1;
    if (n != current()) moveTo(n);
    // A caption with items leaves the pick going on; entry 4 without any gives 401, as Enter on it
    // would.
    return hasItems(n) ? -1 : n * 100 + 1;
  }

  ScreenKit& kit_;
  KeyboardInput& input_;
  const MenuBar& bar_;
  int count_;
  ScrollingList captions_;
  // Declared after bar_, because its initializer reads the first pull-down through that reference.
  ScrollingList items_;
};

}  // namespace

SystemMenus::SystemMenus(Disk& disk, Clock& clock, ScreenKit& kit, KeyboardInput& input, ShowHelpTopic help)
    : disk_(disk), clock_(clock), kit_(kit), input_(input), help_(std::move(help)) {}

// The callers hold the block for its size alone and write nothing into it; the menu itself lives
// in their local variable. A refused allocation ends in a heap overflow error.
MemoryBudget::Block SystemMenus::takeMemory(std::size_t bytes) {
  MemoryBudget::Block block = kit_.memory().allocate(static_cast<std::uint32_t>(bytes));
  if (!block) throw RuntimeError{dos::heapOverflow};
  kit_.windows().showFreeMemory();
  return block;
}

void SystemMenus::showHelp(const std::string& topic, int modeLabelAfter) {
  MainScreen& screen = kit_.mainScreen();
  screen.showModeLabel(modelabel::help);
  if (help_) help_(topic);
  screen.showModeLabel(modeLabelAfter);
  screen.showHelpLine(helpline::escape);
}

int SystemMenus::pickFromPopup(bool drawOnEntry, bool closeOnExit, int firstItem, const std::string& fileName,
                               const std::string& header, const std::string& helpKey) {
  const PopupMenu menu = loadPopupSection(disk_, fileName, header);
  MemoryBudget::Block held = takeMemory(sizeof(PopupMenu));
  const int count = menu.itemCount;
  ScrollingList items = itemList(kit_, input_, menu);
  // The inner max keeps the bounds in order for an empty menu, since clamp needs low <= high. In a
  // menu of 5, a first item of 9 becomes 5 and 0 becomes 1.
  items.moveTo(std::clamp(firstItem, 1, std::max(count, 1)));

  if (drawOnEntry) {
    openPopup(kit_, menu);
    items.drawRows();
    items.highlight(true);
  }
  // Pausing before the flush means that keys arriving during the pause are dropped too.
  clock_.pause(settlePause);
  input_.flushKeyboard();
  kit_.mainScreen().showHelpLine(helpline::escape);

  // -1 stands for no answer yet, as 0 already means Esc.
  int result = -1;
  while (result < 0) {
    switch (menuevent::upperCased(input_.readEvent())) {
      // The item is padded to two digits: item 3 asks for the key followed by 03.
      case scan::f1: showHelp(helpKey + padLeft(intToStr(items.current()), '0', 2), modelabel::edit); break;
      case scan::up:
      case event::mouseUp: items.stepRound(-1); break;
      case scan::down:
      case event::mouseDown: items.stepRound(1); break;
      case key::enter: result = count > 0 ? items.current() : 0; break;
      case event::leftButton:
        if (const int item = menu.itemAt(input_.lastMouseColumn(), input_.lastMouseRow())) {
          items.select(item);
          result = item;
        }
        break;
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

int SystemMenus::pickFromMenuBar(bool openOnEntry, bool closeOnExit, int firstEntry, const std::string& fileName,
                                 const std::string& header, const std::string& helpKey) {
  const MenuBar bar = loadMenuBarSection(disk_, fileName, header);
  std::vector<MemoryBudget::Block> held;
  // Two blocks for each entry, caption record first; the release loop below steps through them in
  // pairs.
  for (int i = 0; i < bar.entryCount; ++i) {
    held.push_back(takeMemory(sizeof(BarEntry)));
    held.push_back(takeMemory(sizeof(PopupMenu)));
  }

  BarPick pick(kit_, input_, bar);
  pick.drawCaptions();
  // The count is tested first because clamp may not be given an upper bound of 0 below its lower
  // bound of 1.
  if (openOnEntry && bar.entryCount > 0) pick.enter(std::clamp<int>(firstEntry, 1, bar.entryCount));
  input_.setMouseColumnStep(barColumnStep);
  input_.flushKeyboard();
  // The topic is the key, the entry and the item without padding: entry 2, item 12 gives 212. A
  // bar has at most 8 entries, so the first digit is the entry alone.
  const int result =
      pick.pick([&](int entry, int item) { showHelp(helpKey + intToStr(entry) + intToStr(item), modelabel::user); });

  // Only the pull-down is closed; the captions stay on the screen.
  if (closeOnExit) pick.closePullDown();
  for (std::size_t i = 0; i < held.size(); i += 2) {
    held[i].release();
    held[i + 1].release();
    kit_.windows().showFreeMemory();
  }
  return result;
}

}  // namespace qv
