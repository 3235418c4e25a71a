#pragma once
#include <functional>

namespace qv {

// A list shown some rows at a time: the entry on the first row, and a cursor
// on one of the rows or, in a list longer than its rows, on the scroll marker
// above them (row 0) or below them (rows + 1). It moves as the keys say and
// draws through the callables it is given, so that the pick box, the pop-ups
// and menu bars, and the help viewer page, mark and highlight alike.
class ScrollingList {
 public:
  enum class Edge { above, below };
  enum class Marker { hidden, shown, selected };

  struct Drawing {
    // Entry `entry` (from 1) on row `row` (from 1).
    std::function<void(int row, int entry, bool highlighted)> entry;
    // A scroll marker; a list shown whole has none.
    std::function<void(Edge edge, Marker marker)> marker;
    // Every move of the cursor clicks first.
    std::function<void()> click;
  };

  // The cursor starts on the first entry, on the first row.
  ScrollingList(int entries, int rows, Drawing drawing);

  int entries() const { return entries_; }
  int rows() const { return rows_; }
  int top() const { return top_; }
  int cursorRow() const { return cursor_; }
  bool onEntry() const { return cursor_ >= 1 && cursor_ <= rows_; }
  // The entry under the cursor.
  int current() const { return top_ + cursor_ - 1; }

  void drawRows();
  // The entry under the cursor, if it is on one.
  void highlight(bool on);

  // A list shown whole (pop-ups, menu bars).
  // The cursor on `entry`, nothing drawn.
  void moveTo(int entry) { cursor_ = entry - top_ + 1; }
  // The highlight from the current entry to `entry`.
  void select(int entry);
  // The entry `delta` away from the current one, round from the last to the first.
  int stepped(int delta) const;
  // After a click; nothing in an empty list.
  void stepRound(int delta);

  // A list longer than its rows (the pick box): the keys of a list of one
  // entry or none do nothing.
  void home();
  void end();
  void pageUp();
  void pageDown();
  void up();
  void down();
  // One line towards the marker on cursor row `markerRow` (0 or rows + 1), if
  // there is more that way.
  void scrollAt(int markerRow);
  // While the cursor is on an entry, the markers say whether there is more
  // above and below.
  void updateMarkers();
  // The cursor onto row `row`, from the entry it was on.
  void pointAt(int row);

 private:
  bool scrolls() const { return entries_ > 1; }
  int lastTop() const { return entries_ - rows_ + 1; }
  // All rows again, the highlight with them.
  void redraw();
  void drawRow(int row, bool highlighted);
  void marker(Edge edge, Marker state);
  void click();

  int entries_;
  int rows_;
  int top_ = 1;
  int cursor_ = 1;
  Drawing drawing_;
};

}  // namespace qv
