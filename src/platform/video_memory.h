#pragma once
#include <array>
#include <cstdint>

namespace qv {

inline constexpr int screenColumns = 80;
inline constexpr int screenRows = 25;
inline constexpr int videoBytes = screenColumns * screenRows * 2;

// Text-mode video memory: character then attribute for each cell, the cell at
// column c, row r (1-based) at offset (r - 1) * 160 + (c - 1) * 2.
class VideoMemory {
 public:
  virtual ~VideoMemory() = default;
  virtual std::uint8_t* bytes() = 0;
  // The hardware cursor, 1-based; hidden when off the screen.
  virtual void setCursor(int column, int row) = 0;
  virtual void cursor(int& column, int& row) const = 0;
  // The cursor's shape: shown only while the system puts a caret somewhere (a
  // field being edited), hidden otherwise.
  virtual void showCursor(bool shown) = 0;
  // CGA snow avoidance; a modern display has no retrace to wait for.
  virtual void waitRetrace() {}

  static constexpr int offset(int column, int row) { return (row - 1) * 160 + (column - 1) * 2; }
};

}  // namespace qv
