#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace qv {

// What a Windows console's input records say, in a form of our own (the
// fields of its key and mouse records that matter), so that turning them into
// the system's keys is tested on any machine.
struct ConsoleKeyRecord {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  char16_t character = 0;       // UTF-16, 0 for none
  std::uint32_t modifiers = 0;  // the control key state
};

struct ConsoleMouseRecord {
  int column = 0;  // cells from the window's top left, 0-based
  int row = 0;
  std::uint32_t buttons = 0;  // pressed buttons; the high word is the wheel's turn
  std::uint32_t modifiers = 0;
  std::uint32_t flags = 0;
};

// The bits of those fields, as the console sets them.
namespace console {
inline constexpr std::uint32_t rightAlt = 0x01, leftAlt = 0x02, rightCtrl = 0x04, leftCtrl = 0x08, shift = 0x10;
inline constexpr std::uint32_t leftButton = 0x01, rightButton = 0x02;
inline constexpr std::uint32_t mouseMoved = 0x01, doubleClick = 0x02, mouseWheeled = 0x04, mouseHWheeled = 0x08;
}  // namespace console

// Turns key and mouse records into the events the terminal decoder gives, so
// that both consoles feed the same keyboard and mouse. Keys are mapped by
// their virtual key first (Esc comes with no character), then by character.
class ConsoleRecordMapper {
 public:
  // The keystrokes of one key record, repeated as often as it says.
  std::vector<InputEvent> key(const ConsoleKeyRecord& record);
  // A press, release or wheel notch; motion alone is nothing.
  std::optional<InputEvent> mouse(const ConsoleMouseRecord& record);

 private:
  std::uint32_t buttonsDown_ = 0;
};

}  // namespace qv
