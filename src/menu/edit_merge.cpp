#include "menu/edit_merge.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace qv {

namespace {

using Options = std::array<MenuOption, optionsPerBox>;

template <typename T>
bool same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// n options of `a` from `at` are those of `b` from `bt`.
bool sameRun(const Options& a, int at, const Options& b, int bt, int n) {
  for (int i = 0; i < n; ++i) {
    if (!same(a[static_cast<std::size_t>(at + i)], b[static_cast<std::size_t>(bt + i)])) return false;
  }
  return true;
}

const MenuOption& at(const Options& options, int i) { return options[static_cast<std::size_t>(i)]; }
MenuOption& at(Options& options, int i) { return options[static_cast<std::size_t>(i)]; }

// The box's bytes that place it on the screen: everything but its count, its
// list's bottom (which follows the count) and its pad text.
bool sameLayout(const MenuBox& a, const MenuBox& b) {
  return std::memcmp(&a, &b, offsetof(MenuBox, listBottom)) == 0 && a.listWindow == b.listWindow;
}

// `theirs` with one option more at `place` (0-based), or with the one at `place` taken out.
void insertInto(BoxRecords& box, int place, const MenuOption& option) {
  const int count = box.box.shownOptions();
  for (int i = count; i > place; --i) at(box.options, i) = at(box.options, i - 1);
  at(box.options, place) = option;
  box.box.optionCount = static_cast<std::uint8_t>(count + 1);
  ++box.box.listBottom;
}

void removeFrom(BoxRecords& box, int place) {
  const int count = box.box.shownOptions();
  for (int i = place; i + 1 < count; ++i) at(box.options, i) = at(box.options, i + 1);
  at(box.options, count - 1) = MenuOption::defaults();
  box.box.optionCount = static_cast<std::uint8_t>(count - 1);
  --box.box.listBottom;
}

// Our change of the options made again on theirs (`merge.result`, which holds theirs).
void rebaseOptions(const BoxRecords& base, const BoxRecords& ours, BoxMerge& merge) {
  const Options& b = base.options;
  const Options& o = ours.options;
  BoxRecords& result = merge.result;
  const int baseCount = base.box.shownOptions(), ourCount = ours.box.shownOptions();
  const int theirCount = result.box.shownOptions();
  auto refuse = [&](int option, const MenuOption* kept) {
    if (!merge.conflict) {
      merge.conflict = true;
      merge.conflictOption = option;
      if (kept) merge.kept = *kept;
    }
  };

  if (ourCount == baseCount) {
    // Options changed where they stand.
    for (int i = 0; i < optionsPerBox; ++i) {
      if (same(at(o, i), at(b, i))) continue;
      if (same(at(result.options, i), at(b, i)) || same(at(result.options, i), at(o, i))) {
        at(result.options, i) = at(o, i);
        if (merge.ourOption == 0) merge.ourOption = i + 1;
      } else {
        refuse(i + 1, &at(o, i));
      }
    }
    return;
  }
  if (ourCount == baseCount + 1) {
    // One added: at the end, or inserted before the options that follow it.
    for (int place = baseCount; place >= 0; --place) {
      if (!sameRun(o, 0, b, 0, place) || !sameRun(o, place + 1, b, place, baseCount - place)) continue;
      if (theirCount >= optionsPerBox) {
        refuse(place + 1, &at(o, place));
        return;
      }
      const int there = place == baseCount ? theirCount : std::min(place, theirCount);
      insertInto(result, there, at(o, place));
      merge.ourOption = there + 1;
      return;
    }
  }
  if (ourCount + 1 == baseCount) {
    // One taken out: it goes where it stands now, unless theirs changed or took it.
    for (int place = 0; place < baseCount; ++place) {
      if (!sameRun(o, 0, b, 0, place) || !sameRun(o, place, b, place + 1, ourCount - place)) continue;
      if (place < theirCount && same(at(result.options, place), at(b, place))) {
        removeFrom(result, place);
        return;
      }
      for (int i = 0; i < theirCount; ++i) {
        if (same(at(result.options, i), at(b, place))) {
          removeFrom(result, i);
          return;
        }
      }
      refuse(place + 1, nullptr);
      return;
    }
  }
  // The box as a whole (emptied, pasted over): not over what theirs changed.
  refuse(0, nullptr);
}

}  // namespace

BoxMerge mergeBox(const BoxRecords& base, const BoxRecords& ours, const BoxRecords& theirs) {
  BoxMerge merge;
  merge.result = theirs;
  MenuBox& box = merge.result.box;

  const bool oursChanged = ours.box.optionCount != base.box.optionCount || !same(ours.options, base.options);
  const bool theirsChanged = theirs.box.optionCount != base.box.optionCount || !same(theirs.options, base.options);
  if (oursChanged && !theirsChanged) {
    merge.result.options = ours.options;
    box.optionCount = ours.box.optionCount;
    box.listBottom = ours.box.listBottom;
  } else if (oursChanged && !(ours.box.optionCount == theirs.box.optionCount && same(ours.options, theirs.options))) {
    rebaseOptions(base, ours, merge);
  }

  if (!(ours.box.padText.view() == base.box.padText.view())) {
    if (box.padText.view() == base.box.padText.view()) {
      box.padText = ours.box.padText;
    } else if (!(box.padText.view() == ours.box.padText.view()) && !merge.conflict) {
      merge.conflict = true;
    }
  }
  if (!sameLayout(ours.box, base.box) && sameLayout(theirs.box, base.box)) {
    const std::uint8_t count = box.optionCount, bottom = box.listBottom;
    const PString<10> pad = box.padText;
    box = ours.box;
    box.optionCount = count;
    box.listBottom = bottom;
    box.padText = pad;
  }
  return merge;
}

MenuPage mergePage(const MenuPage& base, const MenuPage& ours, const MenuPage& theirs, bool& conflict) {
  MenuPage result = theirs;
  auto text = [&](auto member) {
    const auto& mine = ours.*member;
    if (mine.view() == (base.*member).view()) return;
    if ((theirs.*member).view() == (base.*member).view()) {
      result.*member = mine;
    } else if (!((theirs.*member).view() == mine.view())) {
      conflict = true;
    }
  };
  text(&MenuPage::title);
  text(&MenuPage::buttonText);
  constexpr std::size_t layout = offsetof(MenuPage, buttonText);
  if (std::memcmp(&ours, &base, layout) != 0 && std::memcmp(&theirs, &base, layout) == 0) {
    result.buttonColumn = ours.buttonColumn;
    result.buttonRow = ours.buttonRow;
    result.buttonRightColumn = ours.buttonRightColumn;
    result.shadowRow = ours.shadowRow;
    result.pageWindow = ours.pageWindow;
  }
  return result;
}

}  // namespace qv
