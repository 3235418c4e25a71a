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
  commandTimer,
  settingsCodes,
  count,  // no family, but how many there are: stays last, new families go in above it
};

inline constexpr std::size_t codeFamilyCount = static_cast<std::size_t>(CodeFamily::count);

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
    {CodeFamily::commandTimer, "TB"},
    {CodeFamily::settingsCodes, "V"},
};

// The family of a code letter, in either case.
CodeFamily codeFamily(char code);

}  // namespace qv
