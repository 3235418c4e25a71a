// Typed text in a batch line, run by a real shell: an author's line is built
// from a small grammar of quoting places, the input gives a value typed into
// it, and the line the translation writes must hand the value to the
// author's program as typed, with nothing else run, or be refused.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "command/typed_text.h"
#include "fuzz/fuzz_support.h"
#include "support/shell_stand_ins.h"

namespace {

struct Segment {
  const char* text;    // the author's text, with %1 where the value goes
  const char* before;  // what the program gets around the value
  const char* after;
  bool quoted;  // gives a word even when empty
  bool sure;    // false: a line holding it with typed text must be refused
};

const Segment segments[] = {
    {"ab", "ab", "", false, true},
    {"'a b'", "a b", "", true, true},
    {"\"c d\"", "c d", "", true, true},
    {"%1", "", "", false, true},
    {"'%1'", "", "", true, true},
    {"\"%1\"", "", "", true, true},
    {"\"x%1y\"", "x", "y", true, true},
    {"\"$(printf %s %1)\"", "", "", true, true},
    {"\"$(printf %s \"%1\")\"", "", "", true, true},
    {"\"$(printf %s '%1')\"", "", "", true, true},
    {"\"a'%1'b\"", "a'", "'b", true, true},
    {"'a\"%1\"b'", "a\"", "\"b", true, true},
    {"`printf %s %1`", "", "", false, false},
    {"\"${x:-%1}\"", "", "", true, false},
    {"\\%1", "", "", false, false},
    {"$((%1))", "", "", false, false},
    {"$%1", "", "", false, false},
    {"$'%1'", "", "", false, false},
    {"\"$(case a in a) printf %s \"%1\";; esac)\"", "", "", true, false},
};
constexpr std::size_t segmentKinds = sizeof(segments) / sizeof(segments[0]);

// What a user may type, the shell's syntax first.
constexpr std::string_view alphabet = " $()`'\"\\;|&*~{},<>#=!?[]%-./:ab1\x82\t\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static qv::testing::ShellStandIns shell;
  const std::string& program = qv::testing::batchShells()[data[0] % qv::testing::batchShells().size()];
  const std::size_t count = 1 + data[1] % 4;
  if (size < 2 + count) return 0;

  std::string line = "rec ";
  std::string before, after;
  bool quoted = false, sure = true, holdsValue = false;
  std::vector<const Segment*> word;
  for (std::size_t k = 0; k < count; ++k) word.push_back(&segments[data[2 + k] % segmentKinds]);
  std::string value;
  for (std::size_t i = 2 + count; i < size && value.size() < 24; ++i) value += alphabet[data[i] % alphabet.size()];

  // A reference in the value is replaced in its turn: its own tests cover that.
  for (std::size_t i = 0; i + 1 < value.size(); ++i)
    if ((value[i] == '%' || value[i] == '#') && value[i + 1] >= '0' && value[i + 1] <= '9') return 0;

  std::string expected;
  std::size_t substitutedSize = 4 + 2;
  for (const Segment* s : word) {
    line += s->text;
    const bool typedHere = std::string_view(s->text).find("%1") != std::string_view::npos;
    holdsValue = holdsValue || typedHere;
    substitutedSize += std::string_view(s->text).size() + (typedHere ? value.size() - 2 : 0);
    expected += s->before + (typedHere ? value : "") + s->after;
    quoted = quoted || s->quoted;
    sure = sure && s->sure;
  }
  line += " x";
  // A longer line is cut at 80 characters, whatever was typed: the author's
  // line then runs broken, or the typed text is refused in a quote left open.
  if (line.size() > 80 || substitutedSize > 80) return 0;

  qv::VariableTable variables;
  variables.store(value, true);
  const qv::GuardedLine written = qv::batchLineFor(qv::substituteReferences(line, variables));
  if (!written.text) return 0;  // refused: nothing runs
  const bool typedAny = holdsValue && !value.empty();
  if (typedAny && !sure) qv::fuzz::found();  // written where the reading cannot be sure
  if (typedAny && value.find_first_of("\t\n") != std::string::npos) qv::fuzz::found();

  std::vector<std::string> arguments;
  if (quoted || !expected.empty()) arguments.push_back(expected);
  arguments.push_back("x");
  if (!sure) return 0;  // the author's own line, as he wrote it
  const auto outcome = shell.run({*written.text}, program).front();
  if (!outcome.output.empty() || outcome.calls != qv::testing::ShellStandIns::callWith(arguments)) {
    std::fprintf(stderr, "%s: %s\nwritten: %s\nprinted: %s\nrecorded: %swanted: %s", program.c_str(), line.c_str(),
                 written.text->c_str(), outcome.output.c_str(), outcome.calls.c_str(),
                 qv::testing::ShellStandIns::callWith(arguments).c_str());
    qv::fuzz::found();
  }
  return 0;
}
