/*
 * Ties each code letter to its family, and each family to a function that builds its unit. The
 * constant rows serve both lookups: codeTable() gives the interpreter the rows to build its units
 * from, and codeTableRow() searches them for a single letter. A check at compile time guards the
 * letters. The units keep references to objects behind the parts they are given, so those objects
 * must outlive them.
 */
#include "command/code_table.h"

#include <array>

#include "command/batch_lines.h"
#include "command/calculator.h"
#include "command/prompts_and_variables.h"
#include "command/relaunch_and_jumps.h"
#include "command/repeat_and_include.h"
#include "command/run_now.h"
#include "command/settings_codes.h"
#include "command/timer_codes.h"
#include "screen/screen_kit.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

using Unit = std::unique_ptr<CodeFamilyUnit>;

// A lambda without captures converts to the plain function pointer in makeUnit, which lets the
// whole table be constexpr. The order of the rows is also the order in which the interpreter
// builds its units and starts them.
constexpr CodeTableRow rows[] = {
    {"batch lines", "*-+E",
     [](const CodeUnitParts& p) -> Unit { return std::make_unique<BatchLines>(p.system.batch); }},
    {"relaunch and jumps", "J~LX",
     [](const CodeUnitParts& p) -> Unit {
       const CommandParts& s = p.system;
       return std::make_unique<RelaunchAndJumps>(s.batch, s.files, s.tables, s.state);
     }},
    {"repeat and include", "MI",
     [](const CodeUnitParts& p) -> Unit {
       return std::make_unique<RepeatAndInclude>(p.lines, p.system.files, p.system.tables);
     }},
    {"run now", "R",
     [](const CodeUnitParts& p) -> Unit {
       const CommandParts& s = p.system;
       return std::make_unique<RunNow>(s.batch, s.programs, s.kit.settings(), s.kit.video(), s.kit.windows(), s.input);
     }},
    {"prompts and variables", "W%?!DP",
     [](const CodeUnitParts& p) -> Unit {
       const CommandParts& s = p.system;
       return std::make_unique<PromptsAndVariables>(p.promptWindow, s.kit.video(), s.kit.settings(), s.input, s.clock,
                                                    s.fields, s.numbers);
     }},
    {"calculator", "C", [](const CodeUnitParts&) -> Unit { return std::make_unique<Calculator>(); }},
    {"command timer", "TB",
     [](const CodeUnitParts& p) -> Unit {
       const CommandParts& s = p.system;
       return std::make_unique<TimerCodes>(s.kit.windows(), s.kit.video(), s.kit.settings(), s.input, s.clock);
     }},
    {"settings codes", "V",
     [](const CodeUnitParts& p) -> Unit {
       const CommandParts& s = p.system;
       return std::make_unique<SettingsCodes>(s.kit, s.bios, s.messages, p.promptWindow, s.repaintScreen, s.audit);
     }},
};

// Codes are looked up upper-cased, so a lower-case letter in a row would never
// be reached, and a code in two rows would reach only the first of them.
constexpr bool eachCodeReachable() {
  // One counter for each byte value; the cast keeps the index from going negative where char is
  // signed.
  std::array<int, 256> seen{};
  for (const CodeTableRow& row : rows)
    for (char c : row.codes)
      if ((c >= 'a' && c <= 'z') || ++seen[static_cast<unsigned char>(c)] > 1) return false;
  return true;
}
// A bad row stops the build: a second 'P' in the calculator's row, for instance, would bring its
// count to 2.
static_assert(eachCodeReachable());

}  // namespace

std::span<const CodeTableRow> codeTable() { return rows; }

const CodeTableRow* codeTableRow(char code) {
  const char upper = upperCase(code);
  // The views leave out the closing zero of the literals, so a code of '\0' matches no row.
  for (const CodeTableRow& row : rows)
    if (row.codes.find(upper) != std::string_view::npos) return &row;
  return nullptr;
}

}  // namespace qv
