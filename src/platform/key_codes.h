#pragma once
#include <cstdint>

namespace qv {

// The codes the keyboard hands the system, as the BIOS gave them: ordinary keys
// as their character code, extended keys as a 0 followed by their scan code.
namespace key {
inline constexpr std::uint8_t ctrlE = 5;
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t ctrlX = 24;
inline constexpr std::uint8_t ctrlZ = 26;
inline constexpr std::uint8_t esc = 27;
inline constexpr std::uint8_t del127 = 127;
}  // namespace key

// Scan codes of the extended keys (the byte after the 0).
namespace scan {
inline constexpr std::uint8_t backTab = 15;
inline constexpr std::uint8_t altO = 24;
inline constexpr std::uint8_t altC = 46;
inline constexpr std::uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66, f9 = 67, f10 = 68;
inline constexpr std::uint8_t home = 71, up = 72, pgUp = 73, left = 75, right = 77, end = 79, down = 80, pgDn = 81,
                              ins = 82, del = 83;
}  // namespace scan

// Event codes above the keys: what the event reader makes of the mouse. The
// wheel has the codes of a mouse moved up and down; a left click comes with
// the cell it was made on.
namespace event {
inline constexpr std::uint8_t blankerEnded = 0;
inline constexpr std::uint8_t mouseUp = 128;
inline constexpr std::uint8_t mouseDown = 129;
inline constexpr std::uint8_t rightButton = 132;
inline constexpr std::uint8_t leftButton = 133;
}  // namespace event

}  // namespace qv
