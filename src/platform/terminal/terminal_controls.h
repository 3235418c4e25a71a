#pragma once
#include <string>

namespace qv {

// The control strings and habits of a terminal that a frame writer needs. This
// base speaks ECMA-48 to a terminal that can do everything, which is what tests
// use; a console fills them from the terminal's description, padding removed.
class TerminalControls {
 public:
  virtual ~TerminalControls() = default;
  // Rows and columns from 0.
  virtual std::string moveTo(int row, int column) const;
  // The strings below are empty when the terminal has no such control.
  virtual std::string toColumn(int column) const;
  virtual std::string right(int count) const;
  // Erases leave the cursor where it is.
  virtual std::string eraseToEndOfLine() const;
  virtual std::string eraseCharacters(int count) const;
  virtual std::string hideCursor() const;
  virtual std::string showCursor() const;
  // Clears to the terminal's default colours and homes the cursor.
  virtual std::string clearScreen() const;
  // The line-drawing set: terminfo's acsc pairs and the switches in and out.
  virtual std::string lineDrawingPairs() const { return {}; }
  virtual std::string enterLineDrawing() const { return {}; }
  virtual std::string exitLineDrawing() const { return {}; }
  // Printing in the last column leaves the cursor there; the next character
  // goes to the start of the next row (am with xenl).
  virtual bool wrapsAfterLastColumn() const { return true; }
  // Printing in the last column moves the cursor on at once, so the bottom
  // right corner would scroll the screen (am without xenl).
  virtual bool scrollsAtLastCell() const { return false; }
  // Erased cells take the current background colour (bce).
  virtual bool erasesInBackground() const { return true; }
};

// A terminfo string without its padding ("$<5>", "$<2*/>"), which only a real
// slow terminal needs and which would otherwise be printed as text.
std::string withoutPadding(const std::string& controlString);

}  // namespace qv
