#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

enum class CaseMode : std::uint8_t { asTyped = 0, upper = 1, lower = 2 };

// Where a field lies and how it takes what is typed. One description serves the
// text, integer and decimal fields, so that a screen can keep its fields in a table.
struct Field {
  // Text: the first column. Integer: the last (rightmost) column. Decimal: the
  // column of the point.
  int column = 0;
  int row = 0;
  // The window the field lies in: its number's colour set gives the colours.
  int window = 0;
  // Text and integer: the width of the field. Decimal: of the integer part.
  int width = 0;
  // Decimal: the width of the fraction part.
  int fracWidth = 0;
  // Text: one "■" for each character instead of the characters.
  bool masked = false;
  CaseMode caseMode = CaseMode::asTyped;
  // The field's topic in the help file.
  std::string_view helpKey;
};

// What a field offers on F1: the help viewer of the shell shows the topic of
// the help file and returns when the user leaves it.
using ShowHelpTopic = std::function<void(const std::string& topic)>;

}  // namespace qv
