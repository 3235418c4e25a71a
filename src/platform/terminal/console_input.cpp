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
      pointer_.report(event->mouse);
    } else {
      if (event->extended) keys_.push_back(0);
      keys_.push_back(event->code);
    }
  }
}

void ConsoleInput::keep(const std::string& bytes) {
  for (char c : bytes) source_.bytes().push_back(static_cast<std::uint8_t>(c));
}

std::uint8_t ConsoleInput::takeKey() {
  std::uint8_t byte = keys_.front();
  keys_.pop_front();
  return byte;
}

void ConsoleInput::clear() {
  source_.bytes().clear();
  keys_.clear();
}

}  // namespace qv
