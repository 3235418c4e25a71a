#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int commandLineLimit = 255;
inline constexpr std::size_t commandLineWidth = 80;

// Command lines 1..255 of up to 80 characters; an empty entry ends the list.
class CommandLineTable {
 public:
  const std::string& line(int n) const;
  void setLine(int n, std::string_view text);
  int count() const { return count_; }
  void setCount(int count) { count_ = count; }
  void clear();

  // Puts `lines` after entry `after`, moving the entries behind them down. What
  // would pass entry 255 is dropped.
  void insertAfter(int after, const std::array<std::string, commandLineLimit + 1>& lines, int howMany);
  // Takes `howMany` entries after `after` out, moving the rest up.
  void removeAfter(int after, int howMany);

 private:
  std::array<std::string, commandLineLimit + 1> lines_{};  // index 0 unused
  int count_ = 0;
};

// Splits a command string at "■" into the table; returns the number of commands.
int splitCommandString(std::string_view text, CommandLineTable& table);

}  // namespace qv
