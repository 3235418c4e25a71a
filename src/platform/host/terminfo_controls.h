#pragma once
#include <string>

#include "platform/terminal/terminal_controls.h"

namespace qv {

// A string capability of the terminal set up last, padding removed; empty
// when it has none.
std::string capability(const char* name);
bool flag(const char* name);

// The terminal's own control strings, from terminfo (set up before), with
// ECMA-48 where a terminal that can address the cursor lacks one.
class TerminfoControls : public TerminalControls {
 public:
  TerminfoControls();

  std::string moveTo(int row, int column) const override;
  std::string toColumn(int column) const override;
  std::string right(int count) const override;
  std::string eraseToEndOfLine() const override { return el_; }
  std::string eraseCharacters(int count) const override;
  std::string repeat(char glyph, int count) const override;
  std::string hideCursor() const override { return civis_; }
  std::string showCursor() const override { return cnorm_; }
  std::string clearScreen() const override;
  std::string lineDrawingPairs() const override { return acsc_; }
  std::string enterLineDrawing() const override { return smacs_; }
  std::string exitLineDrawing() const override { return rmacs_; }
  bool wrapsAfterLastColumn() const override { return am_ && xenl_; }
  bool scrollsAtLastCell() const override { return am_ && !xenl_; }
  bool erasesInBackground() const override { return bce_; }

 private:
  std::string cup_, hpa_, cuf_, cuf1_, el_, ech_, rep_, civis_, cnorm_, clear_, acsc_, smacs_, rmacs_;
  bool am_, xenl_, bce_;
};

}  // namespace qv
