#pragma once
#include <string>

#include "platform/terminal/frame_writer.h"

namespace qv {

// A capability string of the terminal set up last (empty when it has none).
std::string capability(const char* name);

// The terminal's own control strings, from terminfo; ECMA-48 where it has none.
class TerminfoControls : public TerminalControls {
 public:
  TerminfoControls();

  std::string moveTo(int row, int column) const override;
  std::string toColumn(int column) const override;
  std::string right(int count) const override;
  std::string hideCursor() const override;
  std::string showCursor() const override;
  std::string clearScreen() const override;
  bool canRepeat() const override { return repeat_; }

 private:
  std::string cup_, hpa_, cuf_, cuf1_, civis_, cnorm_, clear_;
  bool repeat_;
};

}  // namespace qv
