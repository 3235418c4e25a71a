#include "command/typed_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "command/batch_grammar.h"
#include "command/command_rig.h"
#include "launcher/batch_translation.h"
#include "launcher/launcher_fixtures.h"

namespace qv {
namespace {

using testing::cmds;

// Runs batch lines as the launcher does (its own translation of the batch,
// then /bin/sh) in `dir`; returns what they printed.
std::string runAsTheLauncherDoes(const std::string& dir, const std::string& batch) {
  fixture::writeFile(dir + "/script.sh", translateBatch(batch, "~011101").script);
  const std::string command = "cd '" + dir + "' && sh script.sh > printed.txt 2>&1 < /dev/null";
  EXPECT_NE(std::system(command.c_str()), -1);
  return fixture::readFile(dir + "/printed.txt");
}

// The batch line that the author's `line` gives with variable 1 typed as
// `typed` and variable 2 written by the author.
GuardedLine guardedWith(const std::string& typed, const std::string& line, const std::string& second = "") {
  VariableTable variables;
  variables.store(typed, true);
  variables.store(second, false);
  return batchLineFor(substituteReferences(line, variables));
}
std::optional<std::string> lineWith(const std::string& typed, const std::string& line, const std::string& second = "") {
  return guardedWith(typed, line, second).text;
}

struct HostileValue {
  const char* name;
  std::string typed;
  // What the author's program got as its one argument; nothing when the line
  // is refused.
  std::optional<std::string> argument;
  // Whether an ECHO line takes it.
  bool echoed = true;
};

void PrintTo(const HostileValue& c, std::ostream* os) { *os << c.name; }

class TypedValues : public ::testing::TestWithParam<HostileValue> {
 protected:
  fixture::TempDir dir;
  bool marker() { return fixture::exists(dir / "pwned"); }
};

// The author's command, with the typed value as an argument, directly and
// through a variable of the author's that names it: only the author's printf
// runs, and it gets the value as one word.
TEST_P(TypedValues, StayOneWordOfTheAuthorsCommand) {
  const HostileValue& v = GetParam();
  for (const auto& [line, second] :
       {std::pair<std::string, std::string>{"printf '<%s>' %1 > out.txt", ""}, {"%2 > out.txt", "printf '<%s>' %1"}}) {
    std::remove((dir / "out.txt").c_str());
    const std::optional<std::string> written = lineWith(v.typed, line, second);
    ASSERT_EQ(written.has_value(), v.argument.has_value()) << line;
    if (!written) continue;
    runAsTheLauncherDoes(dir.path(), "@" + *written + "\r\n");
    EXPECT_FALSE(marker()) << *written;
    EXPECT_EQ(fixture::readFile(dir / "out.txt"), "<" + *v.argument + ">") << *written;
  }
}

// In an ECHO line the launcher prints the text itself, as typed. A "<", ">"
// or "|" there would redirect it, quotes or not: such a line is refused.
TEST_P(TypedValues, AreShownAsTypedInAnEchoLine) {
  const HostileValue& v = GetParam();
  const GuardedLine guarded = guardedWith(v.typed, "ECHO You typed %1");
  const std::optional<std::string>& written = guarded.text;
  ASSERT_EQ(written.has_value(), v.argument.has_value() && v.echoed);
  if (!written) {
    EXPECT_EQ(guarded.refusal, message::valueConversionError);
    return;
  }
  EXPECT_EQ(runAsTheLauncherDoes(dir.path(), "@" + *written + "\r\n"), "You typed " + v.typed + "\n");
  EXPECT_FALSE(marker());
}

// The launcher writes a redirected ECHO itself, no shell between, and feeds
// a piped one to the author's command: the typed text arrives as typed (with
// the blank before the redirection, as DOS writes it).
TEST_P(TypedValues, ArriveAsTypedThroughARedirectedEcho) {
  const HostileValue& v = GetParam();
  if (!v.argument || !v.echoed || v.typed.empty()) return;  // an empty ECHO says whether echo is on
  const std::optional<std::string> appended = lineWith(v.typed, "ECHO %1 >> names.txt");
  ASSERT_TRUE(appended);
  const TranslatedBatch batch = translateBatch("@" + *appended + "\r\n", "~011101");
  ASSERT_EQ(batch.echoOutputs.size(), 1u) << *appended;
  EXPECT_EQ(batch.echoOutputs[0].file, "names.txt");
  EXPECT_EQ(batch.echoOutputs[0].bytes, v.typed + " \r\n") << *appended;

  const std::optional<std::string> piped = lineWith(v.typed, "ECHO %1 | cat > piped.txt");
  ASSERT_TRUE(piped);
  runAsTheLauncherDoes(dir.path(), "@" + *piped + "\r\n");
  EXPECT_FALSE(marker()) << *piped;
  EXPECT_EQ(fixture::readFile(dir / "piped.txt"), v.typed + " \n") << *piped;
}

const std::string refused;

INSTANTIATE_TEST_SUITE_P(Hostile, TypedValues,
                         ::testing::Values(HostileValue{"Semicolon", "x; touch pwned", "x; touch pwned"},
                                           HostileValue{"CommandSubstitution", "$(touch pwned)", "$(touch pwned)"},
                                           HostileValue{"Backquotes", "`touch pwned`", "`touch pwned`"},
                                           HostileValue{"Redirection", "a > pwned", "a > pwned", false},
                                           HostileValue{"Input", "a < pwned", "a < pwned", false},
                                           HostileValue{"Pipe", "a | touch pwned", "a | touch pwned", false},
                                           HostileValue{"And", "a && touch pwned", "a && touch pwned"},
                                           HostileValue{"SingleQuotes", "'; touch pwned; '", "'; touch pwned; '"},
                                           HostileValue{"UnbalancedQuote", "it's", "it's"},
                                           HostileValue{"DoubleQuotes", "\"; touch pwned; \"", "\"; touch pwned; \""},
                                           HostileValue{"Parameter", "$HOME", "$HOME"}, HostileValue{"Glob", "*", "*"},
                                           HostileValue{"Tilde", "~", "~"}, HostileValue{"Comment", "# x", "# x"},
                                           HostileValue{"Braces", "{a,b}", "{a,b}"},
                                           HostileValue{"Assignment", "PATH=.", "PATH=."},
                                           HostileValue{"Blanks", "two words", "two words"},
                                           // A backslash at the end would take the author's next character.
                                           HostileValue{"TrailingBackslash", "x\\", "x\\"},
                                           // A backslash reaches the program as typed.
                                           HostileValue{"DosPath", "C:\\DATA", "C:\\DATA"},
                                           HostileValue{"FileName", "../notes-2.txt", "../notes-2.txt"},
                                           HostileValue{"Option", "-n", "-n"}, HostileValue{"Percent", "50%", "50%"},
                                           HostileValue{"Empty", "", ""},
                                           // A line break or Ctrl-Z would split or end the batch: never written.
                                           HostileValue{"LineFeed", "a\ntouch pwned", std::nullopt},
                                           HostileValue{"CarriageReturn", "a\r\ntouch pwned", std::nullopt},
                                           HostileValue{"CtrlZ", "a\x1atouch pwned", std::nullopt},
                                           HostileValue{"Tab", "a\tb", std::nullopt}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TypedText, PlainValuesKeepTheirBytesInTheBatch) {
  EXPECT_EQ(lineWith("notes-2.txt", "COPY %1 B:"), "COPY notes-2.txt B:");
  EXPECT_EQ(lineWith("C:\\DATA", "COPY *.TXT %1"), "COPY *.TXT 'C:\\DATA'");
  EXPECT_EQ(lineWith("a b", "COPY %1 B:"), "COPY 'a b' B:");
  EXPECT_EQ(lineWith("it's", "TYPE %1"), "TYPE 'it'\\''s'");
  // The author's own text is never touched.
  VariableTable author;
  author.store("x; ls", false);
  EXPECT_EQ(batchLineFor(substituteReferences("DIR %1 | more", author)).text, "DIR x; ls | more");
}

TEST(TypedText, DigitBeforeTheAuthorsRedirectionStaysAnArgument) {
  fixture::TempDir dir;
  const std::optional<std::string> written = lineWith("2", "printf %s %1>out.txt");
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, "printf %s '2'>out.txt");
  runAsTheLauncherDoes(dir.path(), "@" + *written + "\r\n");
  EXPECT_EQ(fixture::readFile(dir / "out.txt"), "2");
  // After the author's "$" typed text would name what is expanded.
  EXPECT_EQ(guardedWith("HOME", "printf %s $%1").refusal, message::valueConversionError);
  // The author's own redirection of an ECHO line stays, and the launcher
  // writes the typed text itself; after the author's "|" it reaches the shell.
  EXPECT_EQ(lineWith("a;b", "ECHO %1 >> log.txt"), "ECHO a;b >> log.txt");
  EXPECT_EQ(lineWith("a;b", "ECHO %1 | grep %1"), "ECHO a;b | grep 'a;b'");
}

TEST(TypedText, TypedReferenceBringsInTheAuthorsTextAsTyped) {
  // The user typed "%2": what it names sits where the user put it, as the
  // user's word.
  EXPECT_EQ(lineWith("%2", "printf %1", "x; ls"), "printf 'x; ls'");
}

TEST(TypedText, QuotingThatWouldPassEightyCharactersIsRefused) {
  const std::string value(38, ';');
  EXPECT_EQ(lineWith(value, "TYPE %1 >> a.txt")->size(), 5u + 40 + 9);
  EXPECT_EQ(guardedWith(value + value.substr(0, 27), "TYPE %1 >> a.txt").refusal, message::commandSetTooLong);
  // Without quoting, the cut at 80 is the line's own, as for every line.
  EXPECT_EQ(lineWith(std::string(90, 'a'), "COPY %1"), "COPY " + std::string(75, 'a'));
}

TEST(TypedText, LinesTheLauncherKeepsFromTheShell) {
  for (const char* line : {"ECHO a;b", "  @ echo. x", "ECHO", "ECHO OFF", "REM a > b", ":LABEL", "QVL X010101;x", "   ",
                           "ECHO a > b", "ECHO.<x"})
    EXPECT_TRUE(batch::launcherKeepsFromShell(line)) << line;
  for (const char* line : {"ECHOX", "echo|x", "REMX a", "DIR", "@ECHO x | more"})
    EXPECT_FALSE(batch::launcherKeepsFromShell(line)) << line;
}

// The whole way: typed at a prompt, written by the translation, run by the
// launcher's translation through /bin/sh.
struct TypedAtAPrompt : ::testing::Test, testing::CommandRig {};

TEST_F(TypedAtAPrompt, OnlyTheAuthorsCommandRuns) {
  m.input.type("x; touch pwned #");
  m.input.byte(13);
  const std::string written = translate(cmds({"[W]", "[?] S File name?", "ECHO start", "printf '<%s>' %1 > out.txt"}));
  EXPECT_EQ(written, "@ECHO start\r\n@printf '<%s>' 'x; touch pwned #' > out.txt\r\n");
  EXPECT_EQ(runAsTheLauncherDoes(dir().path(), written), "start\n");
  EXPECT_EQ(dir().read("out.txt"), "<x; touch pwned #>");
  EXPECT_FALSE(dir().exists("pwned"));
}

TEST_F(TypedAtAPrompt, ALineThatCannotHoldTheQuotedValueLeavesNoBatch) {
  // 79 characters as typed, 81 with the quotes.
  m.input.type(std::string(50, ';'));
  m.input.byte(13);
  EXPECT_EQ(translate(cmds({"ECHO before", "[?] S Name?", "printf '%s' %1 >> all-names.txt", "ECHO after"})), "<none>");
  EXPECT_FALSE(outcome.batchHasContent);
  EXPECT_EQ(shownMessages, (std::vector<std::string>{"You Have Exceeded the Maximum Command Set Length!"}));
  EXPECT_FALSE(kit.windows().isOpen(window::message));
}

// Codes take their digits as the author wrote them: a typed location never
// reaches the option that [X] runs at once or the one [I] brings in.
TEST_F(TypedAtAPrompt, NeverGivesTheLocationOfACode) {
  m.input.type("011102");
  m.input.byte(13);
  EXPECT_EQ(translate(cmds({"[?] S Where?", "[X] %1"})), "@QVL X%1\r\n");
  m.input.type("QVL X011102");
  m.input.byte(13);
  EXPECT_EQ(translate(cmds({"[?] S Where?", "%1"})), "<none>");
  EXPECT_EQ(shownMessages.back(), "Value Conversion Error!");
}

TEST_F(TypedAtAPrompt, ARedirectionTypedIntoAnEchoLineLeavesNoBatch) {
  m.input.type("a > pwned");
  m.input.byte(13);
  EXPECT_EQ(translate(cmds({"[?] S Name?", "ECHO You said %1"})), "<none>");
  EXPECT_EQ(shownMessages, (std::vector<std::string>{"Value Conversion Error!"}));
}

}  // namespace
}  // namespace qv
