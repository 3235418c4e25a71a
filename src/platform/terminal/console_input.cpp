/*
 * Moves bytes from the feed through the key decoder into a queue of BIOS key bytes and a mouse
 * tracker. The decoder is built on Source, whose get asks the feed for more only when its buffer
 * is empty. pump and keep append to that same buffer, so bytes are decoded in the order they were
 * added.
 */
#include "platform/terminal/console_input.h"

namespace qv {

std::optional<std::uint8_t> ConsoleInput::Source::get(int milliseconds) {
  if (bytes_.empty()) feed_.fill(bytes_, milliseconds);
  if (bytes_.empty()) return std::nullopt;
  std::uint8_t b = bytes_.front();
  bytes_.pop_front();
  return b;
}

void ConsoleInput::pump() {
  source_.feed().fill(source_.bytes(), 0);
  while (!source_.bytes().empty()) {
    std::optional<InputEvent> event = decoder_.next();
    if (!event) continue;
    if (event->kind == InputEvent::Kind::mouse) {
      mouse_.report(event->mouse);
    } else {
      if (event->extended) keys_.push_back(0);
      keys_.push_back(event->code);
    }
  }
}

void ConsoleInput::keep(const std::string& bytes) {
  for (char c : bytes) source_.bytes().push_back(static_cast<std::uint8_t>(c));
}

// Call this only when keyWaiting() is true: front() of an empty deque is undefined.
std::uint8_t ConsoleInput::takeKey() {
  std::uint8_t byte = keys_.front();
  keys_.pop_front();
  return byte;
}

void ConsoleInput::clear() {
  source_.bytes().clear();
  keys_.clear();
  mouse_.clear();
}

std::optional<CursorReport> takeCursorReport(std::string& bytes) {
  // A sequence that is no report is stepped over: "\e[A\e[5;10R" gives row 5, column 10 and leaves
  // "\e[A".
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    std::size_t i = at + 2;
    int numbers[2] = {0, 0};
    int which = 0;
    bool digits = false;
    for (; i < bytes.size() && which < 2; ++i) {
      char c = bytes[i];
      if (c >= '0' && c <= '9') {
        // Growth stops at five digits, so a long run of digits cannot overflow the int.
        if (numbers[which] < 10000) numbers[which] = numbers[which] * 10 + (c - '0');
        digits = true;
      } else if (c == ';' && which == 0 && digits) {
        ++which;
        digits = false;
      } else {
        break;
      }
    }
    if (which == 1 && digits && i < bytes.size() && bytes[i] == 'R') {
      bytes.erase(at, i + 1 - at);
      return CursorReport{numbers[0], numbers[1]};
    }
  }
  return std::nullopt;
}

}  // namespace qv
