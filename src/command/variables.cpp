/*
 * Keeps the variables and results of a translation and expands the references to them in a line.
 * substituteReferences works on a SubstitutedLine whose text and marks run in parallel, one mark
 * per character, so every replacement and cut is made to both at the same place. The table
 * supplies the replacement and, for a variable, whether a user typed it.
 */
#include "command/variables.h"

#include <algorithm>

#include "command/command_line_table.h"
#include "text/text_helpers.h"

namespace qv {

namespace {
// Gives the accessors something to return a reference to when a number has no slot.
const std::string nothing;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool VariableTable::store(std::string_view text, bool typed) {
  if (used_ >= variableLimit) return false;
  ++used_;
  variables_[static_cast<std::size_t>(used_)] = {head(text, variableWidth), typed};
  return true;
}

// The results stay as they are; storing starts again at variable 1.
void VariableTable::clearVariables() {
  for (Variable& v : variables_) v = {};
  used_ = 0;
}

const std::string& VariableTable::variable(int n) const {
  return n >= 1 && n <= variableLimit ? variables_[static_cast<std::size_t>(n)].text : nothing;
}

bool VariableTable::typed(int n) const {
  return n >= 1 && n <= variableLimit && variables_[static_cast<std::size_t>(n)].typed;
}

const std::string& VariableTable::result(int n) const {
  return n >= 1 && n <= resultLimit ? results_[static_cast<std::size_t>(n)] : nothing;
}

void VariableTable::setResult(int n, std::string_view text) {
  if (n >= 1 && n <= resultLimit) results_[static_cast<std::size_t>(n)] = head(text, resultWidth);
}

bool SubstitutedLine::hasTyped() const { return std::find(typed.begin(), typed.end(), true) != typed.end(); }

SubstitutedLine substituteReferences(std::string_view line, const VariableTable& table) {
  SubstitutedLine out{head(line, commandLineWidth), {}};
  out.typed.assign(out.text.size(), false);
  for (int scan = 0; scan < substitutionLimit; ++scan) {
    std::size_t i = 0;
    for (; i + 1 < out.text.size(); ++i) {
      const char mark = out.text[i], digit = out.text[i + 1];
      // "#0" is no reference and stays in the line, while "%0" is one and is replaced by nothing.
      if ((mark == '%' && isDigit(digit)) || (mark == '#' && digit >= '1' && digit <= '9')) break;
    }
    if (i + 1 >= out.text.size()) break;
    const int n = out.text[i + 1] - '0';
    const bool variable = out.text[i] == '%';
    const std::string& replacement = variable ? table.variable(n) : table.result(n);
    // A reference that was typed brings in what it names as typed text too.
    const bool typed = (variable && table.typed(n)) || out.typed[i] || out.typed[i + 1];
    // With variable 1 holding "ab", "x%1y" becomes "xaby", and the two old marks give way to two
    // new ones. The next scan starts at the front, so a reference inside the new text is expanded
    // too.
    out.text.replace(i, 2, replacement);
    out.typed.erase(out.typed.begin() + static_cast<std::ptrdiff_t>(i),
                    out.typed.begin() + static_cast<std::ptrdiff_t>(i + 2));
    out.typed.insert(out.typed.begin() + static_cast<std::ptrdiff_t>(i), replacement.size(), typed);
    if (out.text.size() > commandLineWidth) {
      out.text.resize(commandLineWidth);
      out.typed.resize(commandLineWidth);
    }
  }
  return out;
}

}  // namespace qv
