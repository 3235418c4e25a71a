#pragma once
#include <cstdint>

namespace qv {

// Result codes of file operations, as DOS numbers them. 0 is success.
using DosError = std::uint16_t;

namespace dos {
inline constexpr DosError ok = 0;
inline constexpr DosError invalidFunction = 1;
inline constexpr DosError fileNotFound = 2;
inline constexpr DosError pathNotFound = 3;
inline constexpr DosError tooManyOpenFiles = 4;
inline constexpr DosError accessDenied = 5;
inline constexpr DosError invalidHandle = 6;
inline constexpr DosError insufficientMemory = 8;
inline constexpr DosError invalidDrive = 15;
inline constexpr DosError noMoreFiles = 18;
inline constexpr DosError writeProtected = 19;
inline constexpr DosError generalFailure = 31;
inline constexpr DosError fileExists = 80;
// Run-time error numbers that are not DOS codes.
inline constexpr DosError readPastEnd = 100;     // disk read error: the file is shorter than asked
inline constexpr DosError diskWriteError = 101;  // a write that did not fit (full disk)
inline constexpr DosError heapOverflow = 203;
}  // namespace dos

}  // namespace qv
