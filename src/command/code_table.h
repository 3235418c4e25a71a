#pragma once
#include <cstddef>
#include <string_view>

namespace qv {

enum class CodeFamily {
  none,  // not a code of the language: the line does nothing
  batchLines,
  relaunchAndJumps,
  repeatAndInclude,
  runNow,
  promptsAndVariables,
  calculator,
  notBuiltYet,  // stays last: new families go in above it
};

inline constexpr std::size_t codeFamilyCount = static_cast<std::size_t>(CodeFamily::notBuiltYet) + 1;

struct CodeTableRow {
  CodeFamily family;
  std::string_view codes;
};

// Which family each code letter belongs to. A family arrives as one row here
// and one unit in the interpreter.
inline constexpr CodeTableRow codeTable[] = {
    {CodeFamily::batchLines, "*-+E"},
    {CodeFamily::relaunchAndJumps, "J~LX"},
    {CodeFamily::repeatAndInclude, "MI"},
    {CodeFamily::runNow, "R"},
    {CodeFamily::promptsAndVariables, "W%?!DP"},
    {CodeFamily::calculator, "C"},
    // The command timer (T B) and the settings codes (V): known codes whose
    // lines do nothing until their units arrive.
    {CodeFamily::notBuiltYet, "TBV"},
};

// The family of a code letter, in either case.
CodeFamily codeFamily(char code);

}  // namespace qv
