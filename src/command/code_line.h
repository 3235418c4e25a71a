#pragma once
#include <cstddef>
#include <string>

namespace qv {

// Reading the arguments of a code line; positions count from 1, and the code's
// arguments begin at position 5.

// The number in `width` characters from `position`; 0 when they are not a
// number or lie beyond the line.
int digitsAt(const std::string& line, std::size_t position, std::size_t width);

// LLPBOO: positions 5 to 10, as much of them as the line holds.
std::string locationArgument(const std::string& line);

}  // namespace qv
