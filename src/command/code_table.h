#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "command/code_family_unit.h"

namespace qv {

// One family of codes: its code letters and how its unit is built.
struct CodeTableRow {
  std::string_view family;  // what the family is, in words
  std::string_view codes;   // upper case; a letter in one row only
  std::unique_ptr<CodeFamilyUnit> (*makeUnit)(const CodeUnitParts& parts);
};

// The families of the language, a row each: the interpreter builds one unit
// per row and hands it the lines of the row's codes. A new family is a row
// here and its unit.
std::span<const CodeTableRow> codeTable();

// The row of a code letter, in either case; null for a letter that is no code
// (its line does nothing).
const CodeTableRow* codeTableRow(char code);

}  // namespace qv
