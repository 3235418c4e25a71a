#pragma once
#include <string>

#include "fields/field.h"
#include "platform/clock.h"
#include "platform/disk.h"

namespace qv {

class KeyboardInput;
class ScreenKit;

// Where the rows and scroll markers of a pick box lie, so that a click can find
// what is under it.
struct PickBoxLayout {
  int left = 0;
  int top = 0;
  int right = 0;
  int visibleRows = 0;

  static constexpr int markerOffset = 5;  // the marker's first column from the window's left
  static constexpr int markerWidth = 3;

  // The cursor row under a cell: 1 to visibleRows for an entry, 0 for the upper
  // marker, visibleRows + 1 for the lower one; -1 for anything else.
  int cursorRowAt(int column, int row) const;
};

// A list file in a framed, scrolling window: the user picks one of its lines.
class ListPickBox {
 public:
  static constexpr int maxEntries = 600;
  static constexpr std::size_t entryLimit = 40;
  inline static const std::string commandListName = "CMD.LST";  // each entry has a help topic of its own

  ListPickBox(Disk& disk, Clock& clock, ScreenKit& kit, KeyboardInput& input, ShowHelpTopic help);

  // The entry picked as it is held: one blank, the line without the blanks
  // around it, blanks up to the box's width; the box shows its first 40
  // characters, and a longer entry comes back whole. Empty for
  // Esc and for an empty list. A file of more than 600 entries shows the first
  // 600 and says so on the box's lower frame.
  std::string pickFromListFile(int window, bool drawOnEntry, bool closeOnExit, const std::string& listFileName);
  // Which entry the last pick took, counted from 1 among the lines that are
  // not blank; 0 when it took none.
  int pickedEntry() const { return pickedEntry_; }

  // What the lower frame says when the list is cut.
  static std::string cutNotice(int shown, int total);

 private:
  void showHelp(const std::string& listFileName, int entry);

  Disk& disk_;
  Clock& clock_;
  ScreenKit& kit_;
  KeyboardInput& input_;
  ShowHelpTopic help_;
  int pickedEntry_ = 0;
};

}  // namespace qv
