#include "command/shell_reading.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command/typed_text.h"
#include "screen/messages.h"
#include "support/shell_stand_ins.h"

namespace qv {
namespace {

using testing::ShellStandIns;
using Arguments = std::vector<std::string>;

// The batch line of the author's `line` with variables 1 and 2 both typed as `value`.
GuardedLine typedInto(const std::string& line, const std::string& value) {
  VariableTable variables;
  variables.store(value, true);
  variables.store(value, true);
  return batchLineFor(substituteReferences(line, variables));
}

struct AuthorContext {
  const char* name;
  const char* line;
  // What `rec` must get for a typed value; nothing when the line must be refused.
  std::function<std::optional<Arguments>(const std::string&)> arguments;
};

std::optional<Arguments> refused(const std::string&) { return std::nullopt; }
std::optional<Arguments> oneWord(const std::string& v) { return Arguments{v}; }

const std::vector<AuthorContext>& authorContexts() {
  static const std::vector<AuthorContext> contexts = {
      // An empty value outside quotes is no word at all, as the shell reads it.
      {"Bare", "rec %1", [](const std::string& v) { return v.empty() ? Arguments{} : Arguments{v}; }},
      {"DoubleQuoted", "rec \"%1\"", oneWord},
      {"SingleQuoted", "rec '%1'", oneWord},
      {"QuotedAssignment", "x=\"%1\"; rec \"$x\"", oneWord},
      {"BareAssignment", "x=%1; rec \"$x\"", oneWord},
      {"InsideAuthorsText", "rec \"a%1b\"", [](const std::string& v) { return Arguments{"a" + v + "b"}; }},
      // A typed "%1" names itself: the line is scanned again until the limit, and the author's %2 stays.
      {"SingleThenDouble", "rec '%1'\"%2\"",
       [](const std::string& v) { return Arguments{v == "%1" ? "%1%2" : v + v}; }},
      {"InSubstitution", "rec \"$(printf %s %1)\"", oneWord},
      {"QuotedInSubstitution", "rec \"$(printf %s \"%1\")\"", oneWord},
      {"SingleQuotedInSubstitution", "rec \"$(printf %s '%1')\" x",
       [](const std::string& v) {
         return Arguments{v, "x"};
       }},
      // The launcher splits an ECHO line at its first "|" and its redirections, quotes or not.
      {"AfterEchoPipe", "ECHO text | rec %1",
       [](const std::string& v) -> std::optional<Arguments> {
         if (v.find_first_of("<>|") != std::string::npos) return std::nullopt;
         return v.empty() ? Arguments{} : Arguments{v};
       }},
      {"Backquotes", "rec `printf %s %1`", refused},
      {"AfterBackslash", "rec \\%1", refused},
      {"AfterBackslashInDoubleQuotes", "rec \"\\%1\"", refused},
      {"HereDocument", "rec <<EOF %1", refused},
      {"DefaultValue", "rec \"${x:-%1}\"", refused},
      {"Arithmetic", "rec $((1+%1))", refused},
      {"AfterDollar", "rec $%1", refused},
      {"AnsiQuotes", "rec $'%1'", refused},
      {"UnclosedDouble", "rec \"%1", refused},
      {"UnclosedSingle", "rec '%1", refused},
      {"UnclosedSubstitution", "rec \"$(printf %s %1\"", refused},
      {"CaseInSubstitution", "rec \"$(case a in a) printf %s \"%1\";; esac)\"", refused},
      {"BashTest", "[[ %1 -eq 0 ]] && rec", refused},
  };
  return contexts;
}

struct HostileValue {
  const char* name;
  std::string typed;
};

const std::vector<HostileValue> hostileValues = {
    {"Substitution", "$(rm -rf x)"},
    {"Backquotes", "`id`"},
    {"DoubleQuote", "\""},
    {"SingleQuote", "'"},
    {"Backslash", "\\"},
    {"TrailingBackslash", "x\\"},
    {"Semicolon", "a; id"},
    {"Pipe", "a | id"},
    {"And", "a && id"},
    {"Glob", "*"},
    {"Tilde", "~"},
    {"Reference", "%1"},
    {"Quotes", std::string(25, '\'') + std::string(25, '"')},
    {"QuotedSubstitution", "\"$(id)\""},
    {"SingleQuotedSubstitution", "'$(id)'"},
    {"BreakOut", "\\\"; id; \\\""},
    {"Parameter", "$HOME"},
    {"Braces", "{a,b}"},
    {"Comment", "# x"},
    {"Assignment", "a=b"},
    {"CloseParenthesis", ") ; id ; ("},
    {"DosPath", "C:\\DATA"},
    {"Blanks", "two words"},
    {"Option", "-n"},
    {"Plain", "notes-2.txt"},
    {"Empty", ""},
    {"HighBytes", "\x82t\xe9"},
};

// Every author context against every hostile value, run by each shell the
// launcher may stand on: the value reaches `rec` as one argument, byte for
// byte, and nothing else runs; or the line is refused and never written.
TEST(TypedTextInTheShell, ReachesTheProgramAsTypedOrIsRefused) {
  ShellStandIns shell;
  for (const AuthorContext& context : authorContexts()) {
    std::vector<std::string> lines;
    std::vector<const HostileValue*> values;
    for (const HostileValue& value : hostileValues) {
      const GuardedLine written = typedInto(context.line, value.typed);
      const std::optional<Arguments> expected = context.arguments(value.typed);
      if (value.typed.empty() && !expected) {
        EXPECT_TRUE(written.text) << context.name << ": nothing typed, nothing to refuse";
        continue;
      }
      if (!expected) {
        EXPECT_FALSE(written.text) << context.name << " x " << value.name << ": " << *written.text;
        EXPECT_EQ(written.refusal, message::valueConversionError) << context.name << " x " << value.name;
        continue;
      }
      if (!written.text) {
        // Only a value too long for the line may be refused: its quoted form is, or
        // the cut at 80 characters took the author's closing quote.
        EXPECT_TRUE(written.refusal == message::commandSetTooLong || written.refusal == message::valueConversionError)
            << context.name << " x " << value.name;
        EXPECT_EQ(value.name, std::string("Quotes")) << context.name;
        continue;
      }
      lines.push_back(*written.text);
      values.push_back(&value);
    }
    for (const std::string& program : testing::batchShells()) {
      const std::vector<ShellStandIns::Outcome> outcomes = shell.run(lines, program);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where =
            std::string(context.name) + " x " + values[i]->name + " in " + program + ": " + lines[i];
        // What the shell shows is an echo line's text fed to rec, nothing more.
        EXPECT_EQ(outcomes[i].output, "") << where;
        EXPECT_EQ(outcomes[i].calls, ShellStandIns::callWith(*context.arguments(values[i]->typed))) << where;
      }
    }
  }
}

TEST(TypedTextInTheShell, TakesTheFormOfItsPlace) {
  struct Case {
    const char* line;
    const char* typed;
    const char* written;
  };
  for (const Case& c : std::vector<Case>{
           {"rec %1", "notes-2.txt", "rec notes-2.txt"},
           {"rec %1", "C:\\DATA", "rec 'C:\\DATA'"},
           {"rec \"%1\"", "a$b`c\"d\\e", "rec \"a\\$b\\`c\\\"d\\\\e\""},
           {"rec '%1'", "it's", "rec 'it'\\''s'"},
           {"rec \"$(printf %s %1)\"", "plain", "rec \"$(printf %s 'plain')\""},
           // Outside quotes, what the author wrote around a plain value could make more of it.
           {"rec ~%1", "root", "rec ~'root'"},
           {"rec $x%1", "yz", "rec $x'yz'"},
           {"rec {a,%1}", "b,c", "rec {a,'b,c'}"},
           {"rec %1>out", "2", "rec '2'>out"},
           {"%1=1 rec", "PATH", "'PATH'=1 rec"},
           {"rec ${HOME}%1", "x", "rec ${HOME}x"},
           {"rec $1%1", "2", "rec $12"},
           // The examples of the menu author's guide.
           {"cat %1", "it's $(id)", "cat 'it'\\''s $(id)'"},
           {"cat \"%1\"", "it's $(id)", "cat \"it's \\$(id)\""},
           {"cat '%1'", "it's $(id)", "cat 'it'\\''s $(id)'"},
           {"cat \"$(basename %1)\"", "it's $(id)", "cat \"$(basename 'it'\\''s $(id)')\""},
           {"cat %1", "C:\\DATA", "cat 'C:\\DATA'"},
       }) {
    VariableTable variables;
    variables.store(c.typed, true);
    EXPECT_EQ(batchLineFor(substituteReferences(c.line, variables)).text, std::optional<std::string>(c.written))
        << c.line << " with " << c.typed;
  }
  // In double quotes a name after the author's "$x" could only be kept apart by changing it.
  VariableTable variables;
  variables.store("yz", true);
  EXPECT_FALSE(batchLineFor(substituteReferences("rec \"$x%1\"", variables)).text);
  variables.clearVariables();
  variables.store("/yz", true);
  EXPECT_EQ(batchLineFor(substituteReferences("rec \"$x%1\"", variables)).text, "rec \"$x/yz\"");
}

TEST(TypedTextInTheShell, TextTheAuthorWroteAloneIsNeverTouched) {
  const std::vector<bool> none(40, false);
  for (const char* line : {"rec `date` \"${x:-y}\" $((1+2)) <<EOF", "rec \"unclosed", "rec \\%1 $'a'"})
    EXPECT_EQ(shellLiteralLine(line, std::vector<bool>(std::string(line).size(), false)),
              std::optional<std::string>(line));
}

// The launcher starts qv with the first word after "QVL": typed text may give
// the digits of a return to the menus, which check the user when he picks,
// never the mode letter, and never a line that runs an option at once.
TEST(TypedTextInTheShell, NeverChoosesAnOptionThatSkipsItsChecks) {
  struct Case {
    const char* line;
    const char* typed;
    bool written;
  };
  for (const Case& c : std::vector<Case>{{"QVL L%1", "011101", true},
                                         {"QVL ^%1", "021203", true},
                                         {"QVL L01%1", "1101", true},
                                         {"QVL %1", "X011101", false},
                                         {"QVL %1", "L011101", false},
                                         {"QVL %1", " X011101", false},
                                         {"QVL X%1", "011101", false},
                                         {"qvl x01%1", "1101", false},
                                         {"%1 X011101", "QVL", false},
                                         {"%1", "QVL X011101", false}}) {
    VariableTable variables;
    variables.store(c.typed, true);
    const GuardedLine guarded = batchLineFor(substituteReferences(c.line, variables));
    EXPECT_EQ(guarded.text.has_value(), c.written) << c.line << " with " << c.typed;
    if (!c.written) {
      EXPECT_EQ(guarded.refusal, message::valueConversionError) << c.line;
    }
  }
}

}  // namespace
}  // namespace qv
