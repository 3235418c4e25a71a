/*
 * Translates console key and mouse records into input events. A key record passes through a fixed
 * order of tests: extended keys, the four named control keys, Alt and Ctrl combinations, and last
 * the character converted to code page 437. Mouse records carry the buttons held rather than what
 * happened, so the mapper remembers the last button state and derives presses and releases from
 * the difference; records must therefore reach it in order.
 */
#include "platform/terminal/console_records.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace qv {

namespace {

// A key waiting in the console's buffer repeats; more than this is a held key
// that the type-ahead rule drops anyway.
constexpr std::uint16_t repeatsKept = 16;

struct VirtualKey {
  std::uint16_t code;
  std::uint8_t scanCode;
};
constexpr VirtualKey extendedKeys[] = {
    {0x21, scan::pgUp}, {0x22, scan::pgDn},  {0x23, scan::end},  {0x24, scan::home}, {0x25, scan::left},
    {0x26, scan::up},   {0x27, scan::right}, {0x28, scan::down}, {0x2D, scan::ins},  {0x2E, scan::del},
    {0x70, scan::f1},   {0x71, scan::f2},    {0x72, scan::f3},   {0x73, scan::f4},   {0x74, scan::f5},
    {0x75, scan::f6},   {0x76, scan::f7},    {0x77, scan::f8},   {0x78, scan::f9},   {0x79, scan::f10},
};
constexpr std::uint16_t vkBack = 0x08, vkTab = 0x09, vkReturn = 0x0D, vkEscape = 0x1B;

InputEvent plain(std::uint8_t code) { return {InputEvent::Kind::key, false, code, {}}; }
InputEvent extended(std::uint8_t scanCode) { return {InputEvent::Kind::key, true, scanCode, {}}; }

// Returns nothing for a key that types nothing here, such as a modifier pressed alone or a
// character with no code page 437 equivalent.
std::optional<InputEvent> keyOf(const ConsoleKeyRecord& r) {
  for (const VirtualKey& k : extendedKeys)
    if (k.code == r.virtualKey) return extended(k.scanCode);
  const bool alt = (r.modifiers & (console::leftAlt | console::rightAlt)) != 0;
  const bool ctrl = (r.modifiers & (console::leftCtrl | console::rightCtrl)) != 0;
  switch (r.virtualKey) {
    case vkEscape: return plain(key::esc);
    case vkReturn: return plain(key::enter);
    case vkBack: return plain(key::backspace);
    case vkTab: return (r.modifiers & console::shift) ? extended(scan::backTab) : plain(key::tab);
    default: break;
  }
  // Virtual key codes of letters are the capitals' ASCII codes, whatever the shift state.
  const bool letter = r.virtualKey >= 'A' && r.virtualKey <= 'Z';
  // Right Alt with Ctrl is AltGr, which types characters; Alt with anything
  // but a letter is nothing, as from a terminal.
  if (alt && !ctrl)
    return letter ? std::optional(extended(letterScanCode(static_cast<char>(r.virtualKey)))) : std::nullopt;
  // Ctrl with a letter gives its control code, 1 to 26: Ctrl-C is 'C' - 'A' + 1 = 3.
  if (ctrl && !alt && letter) return plain(static_cast<std::uint8_t>(r.virtualKey - 'A' + 1));
  // Half of a surrogate pair is no character by itself.
  if (r.character == 0 || (r.character >= 0xD800 && r.character <= 0xDFFF)) return std::nullopt;
  if (r.character == key::del127) return plain(key::backspace);
  const std::optional<std::uint8_t> code = unicodeToCp437(r.character);
  if (!code || *code == 0) return std::nullopt;
  return plain(*code);
}

}  // namespace

std::vector<InputEvent> ConsoleRecordMapper::key(const ConsoleKeyRecord& record) {
  // Key releases yield no keystroke.
  if (!record.keyDown) return {};
  const std::optional<InputEvent> event = keyOf(record);
  if (!event) return {};
  // A repeat count of 0 still gives one keystroke, and 40 gives 16.
  return std::vector<InputEvent>(std::clamp<std::uint16_t>(record.repeatCount, 1, repeatsKept), *event);
}

std::optional<InputEvent> ConsoleRecordMapper::mouse(const ConsoleMouseRecord& record) {
  InputEvent event{InputEvent::Kind::mouse, false, 0, {}};
  // Records count cells from 0, mouse events from 1.
  event.mouse.column = record.column + 1;
  event.mouse.row = record.row + 1;
  if (record.flags & console::mouseWheeled) {
    // The high word is signed, and its sign is the direction: 0xFF88 becomes -120, a turn down.
    // Wheel records return before the remembered buttons are touched.
    const auto turn = static_cast<std::int16_t>(record.buttons >> 16);
    if (turn == 0) return std::nullopt;
    event.mouse.kind = turn > 0 ? MouseReport::Kind::wheelUp : MouseReport::Kind::wheelDown;
    return event;
  }
  if (record.flags & console::mouseHWheeled) return std::nullopt;
  const std::uint32_t pressed = record.buttons & (console::leftButton | console::rightButton);
  // XOR leaves the buttons whose state differs from the last record: left held before and both
  // held now leaves only the right.
  const std::uint32_t changed = pressed ^ buttonsDown_;
  buttonsDown_ = pressed;
  if (changed == 0) return std::nullopt;  // motion, or a button we do not use
  const std::uint32_t button = changed & console::leftButton ? console::leftButton : console::rightButton;
  event.mouse.button = button == console::leftButton ? 0 : 2;
  // A changed button that is down now was pressed; otherwise it was let go.
  event.mouse.kind = pressed & button ? MouseReport::Kind::press : MouseReport::Kind::release;
  return event;
}

}  // namespace qv
