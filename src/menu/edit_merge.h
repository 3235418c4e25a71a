#pragma once
#include <array>
#include <optional>

#include "menu/menu_records.h"

namespace qv {

// One box with its sixteen options, as a save sees it.
struct BoxRecords {
  MenuBox box;
  std::array<MenuOption, optionsPerBox> options;  // option o at o - 1
};

// What became of this session's change of a box that another session changed
// too since this one loaded it.
struct BoxMerge {
  BoxRecords result;
  // Something of ours was not put in, since it would have overwritten theirs.
  bool conflict = false;
  // The option of ours that was not put in (1..16), 0 for the box as a whole
  // or its pad text.
  int conflictOption = 0;
  // Our version of that option, so that nothing typed is lost.
  std::optional<MenuOption> kept;
  // Where the option this session added, inserted or changed stands in the
  // result (1..16), 0 for none.
  int ourOption = 0;
};

// Three-way: `base` as this session loaded the box, `ours` as it edited it,
// `theirs` as the file holds it now. The menu maker changes a box by one step
// at a time, and that step is read back from the difference between base and
// ours: options changed in place, one added at the end or inserted, one
// removed, or the box as a whole. Each is made again on theirs where it
// overwrites nothing of theirs: an added option goes to the next free place,
// an inserted one to its place among theirs, a removed one goes where it now
// stands. A change of the same option, or of the whole box, that theirs
// changed too is not made.
BoxMerge mergeBox(const BoxRecords& base, const BoxRecords& ours, const BoxRecords& theirs);

// The same for a page record (its title, its button text, the rest, each on
// its own); `conflict` is set when a text of ours was not put in.
MenuPage mergePage(const MenuPage& base, const MenuPage& ours, const MenuPage& theirs, bool& conflict);

}  // namespace qv
