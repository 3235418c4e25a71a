#include "command/calculator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "text/text_helpers.h"

namespace qv {

namespace {

// Three times the text before the first blank (empty when there is none) is
// taken off, the rest trimmed; the rest is the fourth word.
std::array<std::string, 4> words(std::string rest) {
  std::array<std::string, 4> out;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t blank = rest.find(' ');
    if (blank != std::string::npos) {
      out[i] = rest.substr(0, blank);
      rest.erase(0, blank + 1);
    }
    rest = trim(rest, ' ');
  }
  out[3] = rest;
  for (std::string& w : out) w = head(w, Calculator::wordWidth);
  return out;
}

void takeOperand(const std::string& word, double& operand) {
  bool conversionError = false;
  const double value = strToReal(word, &conversionError);
  if (!conversionError) operand = value;
}

}  // namespace

LineFlow Calculator::processLine(char, const std::string& line, TranslationState& translation) {
  const std::string current = substituteReferences(line, translation.variables).text;
  CalculatorMemory& memory = translation.calculator;
  if (current.size() == 5 && current[4] == '0') {
    memory.first = memory.second = 0;
    return LineFlow::next;
  }
  const int n = ++memory.calculations;
  const std::array<std::string, 4> w = words(current);
  takeOperand(w[1], memory.first);
  takeOperand(w[3], memory.second);

  // Division by zero, an unknown operator and a result out of range keep the
  // last result.
  double result = memory.last;
  switch (charAt(w[2], 1)) {
    case '*': result = memory.first * memory.second; break;
    case '/':
      if (memory.second != 0) result = memory.first / memory.second;
      break;
    case '+': result = memory.first + memory.second; break;
    case '-': result = memory.first - memory.second; break;
    default: break;
  }
  if (std::isfinite(result)) memory.last = result;
  // From the tenth on, each calculation takes the last slot: #9 holds the latest.
  translation.variables.setResult(std::min(n, VariableTable::resultLimit), formatReal(memory.last));
  return LineFlow::next;
}

}  // namespace qv
