/*
 * Moves a cursor through a numbered list that shows some rows at a time, drawing only through the
 * callables handed over at construction. The first visible entry and the cursor row together give
 * the current entry. Rows 0 and rows_ + 1 stand for the scroll markers: up() and down() park the
 * cursor there, scrollAt() shifts the list by a line, and updateMarkers() repaints the markers
 * once the cursor is back on an entry.
 */
#include "lists/scrolling_list.h"

#include <algorithm>

namespace qv {

ScrollingList::ScrollingList(int entries, int rows, Drawing drawing)
    : entries_(entries), rows_(rows), drawing_(std::move(drawing)) {}

void ScrollingList::drawRow(int row, bool highlighted) {
  const int entry = top_ + row - 1;
  if (entry >= 1 && entry <= entries_ && drawing_.entry) drawing_.entry(row, entry, highlighted);
}

void ScrollingList::marker(Edge edge, Marker state) {
  if (drawing_.marker) drawing_.marker(edge, state);
}

void ScrollingList::click() {
  if (drawing_.click) drawing_.click();
}

void ScrollingList::drawRows() {
  for (int row = 1; row <= rows_; ++row) drawRow(row, false);
}

void ScrollingList::highlight(bool on) {
  if (onEntry()) drawRow(cursor_, on);
}

void ScrollingList::redraw() {
  drawRows();
  highlight(true);
}

void ScrollingList::select(int entry) { pointAt(entry - top_ + 1); }

// Adding entries_ keeps the remainder from going negative: in a list of 5, one back from entry 1
// gives (1 - 1 - 1 + 5) % 5 + 1 = 5. An empty list would divide by zero, so callers test for it
// first.
int ScrollingList::stepped(int delta) const { return (current() - 1 + delta + entries_) % entries_ + 1; }

void ScrollingList::stepRound(int delta) {
  if (entries_ == 0) return;
  click();
  select(stepped(delta));
}

void ScrollingList::home() {
  if (!scrolls()) return;
  top_ = 1, cursor_ = 1;
  redraw();
  marker(Edge::above, Marker::hidden);
}

void ScrollingList::end() {
  if (!scrolls()) return;
  top_ = lastTop(), cursor_ = rows_;
  redraw();
  marker(Edge::below, Marker::hidden);
}

void ScrollingList::pageUp() {
  if (!scrolls()) return;
  if (rows_ < top_) {
    // A cursor parked on a marker comes back onto an entry, or redraw() would highlight none.
    cursor_ = std::clamp(cursor_, 1, rows_);
    top_ -= rows_;
    redraw();
  } else {
    cursor_ = 1, top_ = 1;
    redraw();
    marker(Edge::above, Marker::hidden);
  }
}

void ScrollingList::pageDown() {
  if (!scrolls()) return;
  // top_ may overshoot for a moment: 30 entries on 17 rows go from 1 to 18, then back to
  // lastTop(), 14.
  top_ += rows_;
  if (top_ < lastTop()) {
    cursor_ = std::clamp(cursor_, 1, rows_);
    redraw();
  } else {
    cursor_ = rows_, top_ = lastTop();
    redraw();
    marker(Edge::below, Marker::hidden);
  }
}

void ScrollingList::up() {
  if (!scrolls()) return;
  if (cursor_ > 1 && cursor_ <= rows_) {
    click();
    highlight(false);
    --cursor_;
    highlight(true);
  } else if (cursor_ == 1 && top_ > 1) {
    click();
    highlight(false);
    cursor_ = 0;
    marker(Edge::above, Marker::selected);
  } else if (cursor_ == rows_ + 1) {
    click();
    cursor_ = rows_;
    highlight(true);
    if (top_ > 1) marker(Edge::above, Marker::shown);
  }
}

void ScrollingList::down() {
  if (!scrolls()) return;
  if (cursor_ >= 1 && cursor_ < rows_) {
    click();
    highlight(false);
    ++cursor_;
    highlight(true);
  } else if (cursor_ == rows_ && top_ < lastTop()) {
    click();
    highlight(false);
    cursor_ = rows_ + 1;
    marker(Edge::below, Marker::selected);
  } else if (cursor_ == 0) {
    click();
    cursor_ = 1;
    highlight(true);
    if (top_ < lastTop()) marker(Edge::below, Marker::shown);
  }
}

void ScrollingList::scrollAt(int markerRow) {
  if (markerRow == 0 && top_ > 1) {
    --top_;
    redraw();
    if (top_ == 1) marker(Edge::above, Marker::hidden);
  } else if (markerRow == rows_ + 1 && top_ < lastTop()) {
    ++top_;
    redraw();
    if (top_ == lastTop()) marker(Edge::below, Marker::hidden);
  }
}

void ScrollingList::updateMarkers() {
  // With the cursor on a marker, repainting would wipe its selected look.
  if (!onEntry()) return;
  marker(Edge::above, top_ > 1 ? Marker::shown : Marker::hidden);
  marker(Edge::below, top_ < lastTop() ? Marker::shown : Marker::hidden);
}

void ScrollingList::pointAt(int row) {
  // The old row is repainted before cursor_ changes, since highlight() draws the row cursor_
  // names.
  highlight(false);
  cursor_ = row;
  highlight(true);
}

}  // namespace qv
