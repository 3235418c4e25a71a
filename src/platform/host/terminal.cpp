#include "platform/host/terminal.h"

#include <chrono>
#include <thread>

namespace qv {

// Interim terminal: video memory without a display and a keyboard that never
// delivers a key. The real curses terminal replaces it.

Terminal::Terminal() = default;
Terminal::~Terminal() { shutdown(); }

std::uint8_t* Terminal::bytes() { return cells_.data(); }
void Terminal::setCursor(int column, int row) {
  cursorColumn_ = column;
  cursorRow_ = row;
}
void Terminal::cursor(int& column, int& row) const {
  column = cursorColumn_;
  row = cursorRow_;
}

std::uint8_t Terminal::videoMode() { return mode_; }
void Terminal::setVideoMode(std::uint8_t mode) {
  mode_ = mode;
  for (int i = 0; i < videoBytes; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 7;
  }
}
bool Terminal::videoStateSizeAnswered() { return mode_ != 7; }
bool Terminal::displayCombinationAnswered() { return false; }
EgaInformation Terminal::egaInformation() { return {}; }
void Terminal::setPaletteRegister(std::uint8_t, std::uint8_t) {}

bool Terminal::keyWaiting() { return !pending_.empty(); }
std::uint8_t Terminal::readByte() {
  while (pending_.empty()) waitForInput(50);
  std::uint8_t byte = pending_.front();
  pending_.pop_front();
  return byte;
}
void Terminal::flush() { pending_.clear(); }

bool Terminal::reset() { return false; }
MouseState Terminal::state() { return {}; }
void Terminal::setPosition(std::uint16_t, std::uint16_t) {}

void Terminal::tone(std::uint32_t, std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
void Terminal::silence(std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void Terminal::present() {}
void Terminal::waitForInput(std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
void Terminal::suspend() {}
void Terminal::resume() {}
void Terminal::shutdown() {}

}  // namespace qv
