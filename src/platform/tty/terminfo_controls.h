#pragma once
#include <string>

#include "platform/terminal/terminal_controls.h"

namespace qv {

// A string capability of the terminal set up last, padding removed; empty
// when it has none.
std::string capability(const char* name);
bool flag(const char* name);

// A parameterized terminfo string of the plain kind that cursor moves and
// erases are (literal text, %i, and %pN%d), expanded here as tiparm would;
// any other kind is left to tiparm. A paint moves the cursor a hundred times
// and more, and tiparm costs thousands of instructions a call.
class ParameterString {
 public:
  explicit ParameterString(std::string source = {});
  std::string expand(int first, int second = 0) const;
  bool empty() const { return source_.empty(); }
  // Whether it is expanded here, without tiparm.
  bool plain() const { return plain_; }

 private:
  std::string source_;
  // The text between the parameters, and which parameter (0, 1) goes after each piece but the last.
  std::string pieces_[3];
  int parameter_[2] = {0, 0};
  int count_ = 0;
  int add_ = 0;
  bool plain_ = false;
};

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
  ParameterString cup_, hpa_, cuf_, ech_;
  std::string cuf1_, el_, civis_, cnorm_, clear_, acsc_, smacs_, rmacs_;
  bool am_, xenl_, bce_;
};

}  // namespace qv
