#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The variables and results of one translation, which "%n" and "#n" in later
// lines refer to.
class VariableTable {
 public:
  static constexpr int variableLimit = 9;  // variables 1 to 9; 0 always stands for nothing
  static constexpr int resultLimit = 9;
  static constexpr std::size_t variableWidth = 80;
  static constexpr std::size_t resultWidth = 24;

  int used() const { return used_; }
  // Fills the next variable; false when nine are in use. `typed` marks text a
  // user typed, which never becomes shell syntax.
  bool store(std::string_view text, bool typed);
  void clearVariables();
  const std::string& variable(int n) const;
  bool typed(int n) const;

  const std::string& result(int n) const;
  // Result n, 1 to 9; other numbers have no slot.
  void setResult(int n, std::string_view text);

 private:
  struct Variable {
    std::string text;
    bool typed = false;
  };
  std::array<Variable, variableLimit + 1> variables_{};
  std::array<std::string, resultLimit + 1> results_{};
  int used_ = 0;
};

// A line after substitution, with a mark on each character that came from
// typed text: a typed variable's, or whatever a reference typed into the line
// brought in.
struct SubstitutedLine {
  std::string text;
  std::vector<bool> typed;
  bool hasTyped() const;
};

// How often a line is scanned again after a replacement before what it holds
// then is kept: a variable that refers to itself would grow it for ever.
inline constexpr int substitutionLimit = 1000;

// Replaces the first "%0".."%9" or "#1".."#9" by the variable's or result's
// text, cuts the line to 80 characters, and scans it again from the start,
// until no reference is left.
SubstitutedLine substituteReferences(std::string_view line, const VariableTable& table);

}  // namespace qv
