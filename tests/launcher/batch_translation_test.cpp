/*
 * Feeds DOS batch text to translateBatch, lets a real /bin/sh run the result in a temporary
 * directory, and compares what was printed, written and reported. Runs go through runBatchIn,
 * which swaps the test process's own streams 0 to 2 for the length of the run, so two runs must
 * not overlap in one process. Two case tables drive the parameterized tests, one for screen output
 * and one for redirected ECHO. The remaining tests cover syntax errors, quoting, the QVL line and
 * the exit status, and some of them look only at the translation or the quoting without running a
 * batch.
 */
#include "launcher/batch_translation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "command/shell_reading.h"
#include "launcher/batch_run.h"
#include "launcher/launcher_fixtures.h"

namespace qv {
namespace {

using fixture::TempDir;

struct BatchOutcome {
  std::string printed;  // the shell's output and errors together
  std::string errors;   // what the launcher itself reported
  // runBatch fills this in through a reference; the exit status test reads it.
  ChildEnd end;
};

// Runs the batch as the launcher does, in `dir`, with our standard streams
// replaced by a file (output) and /dev/null (input) meanwhile.
BatchOutcome runBatchIn(const TempDir& dir, const std::string& batch) {
  BatchOutcome outcome;
  // Text still buffered here would otherwise be flushed later into the capture file and show up as
  // output of the batch.
  std::fflush(stdout);
  std::fflush(stderr);
  // Copies of the real streams, kept so that the loop after the run can put them back.
  const int saved[3] = {::dup(0), ::dup(1), ::dup(2)};
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // The close-on-exec flag stays with this descriptor; the dup2 copies on 1 and 2 don't carry it,
  // so the shell inherits those. Both share one file offset, so output and errors land in the
  // order they were written instead of overwriting one another.
  const int out = ::open((dir / ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(out, 2);
  // Collected in memory, so that the launcher's own reports stay apart from the shell's messages
  // in the capture file.
  std::ostringstream errors;
  const bool started =
      runBatch(translateBatch(batch, "~011101"), BatchShell{"/bin/sh", dir.path(), {}}, outcome.end, errors);
  for (int fd = 0; fd < 3; ++fd) {
    ::dup2(saved[fd], fd);
    ::close(saved[fd]);
  }
  ::close(in);
  ::close(out);
  // Checked only after the streams are back, or the failure message would go into the capture
  // file.
  EXPECT_TRUE(started) << errors.str();
  outcome.printed = fixture::readFile(dir / ".out");
  ::unlink((dir / ".out").c_str());
  outcome.errors = errors.str();
  return outcome;
}

std::string runTranslated(const TempDir& dir, const std::string& batch) { return runBatchIn(dir, batch).printed; }

struct PrintCase {
  const char* name;
  std::string batch;
  std::string printed;  // with "<DIR>" for the data directory
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; without it a failing case would be shown as raw bytes.
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class BatchTranslationPrints : public ::testing::TestWithParam<PrintCase> {};

TEST_P(BatchTranslationPrints, AsDosWould) {
  TempDir dir;
  std::string expected = GetParam().printed;
  // Searches from the start after each replacement, which ends because the directory's path
  // doesn't contain the marker itself. In "<DIR>>echo hi" the second ">" is the prompt's: for
  // /tmp/x the line becomes "/tmp/x>echo hi".
  for (std::string::size_type at; (at = expected.find("<DIR>")) != std::string::npos;) {
    expected.replace(at, 5, dir.path());
  }
  EXPECT_EQ(runTranslated(dir, GetParam().batch), expected);
}

// The case names become test names, so they must be unique and made of letters and digits. In the
// line-end case LF, CR and Ctrl-Z each end a line, and Ctrl-Z ends the batch too: "d" is not
// printed. In the code page case byte 82 hex becomes é (C3 A9) and E9 becomes Θ (CE 98), while the
// plain "t" between them stays.
INSTANTIATE_TEST_SUITE_P(
    Lines, BatchTranslationPrints,
    ::testing::Values(
        PrintCase{"QuietLinesRunWithoutEcho", "@echo hello\r\n@ECHO Done\r\n", "hello\nDone\n"},
        PrintCase{"EchoIsOnAtTheStartAndShowsPromptAndCommand", "echo hi\r\n", "<DIR>>echo hi\nhi\n"},
        PrintCase{"EchoOffIsItselfEchoedThenSilencesTheRest", "ECHO OFF\r\necho hi\r\nREM quiet\r\n",
                  "<DIR>>ECHO OFF\nhi\n"},
        PrintCase{"EchoOnComesBackAndIsShownOnlyAfterwards", "@echo off\r\necho on\r\necho a\r\n", "<DIR>>echo a\na\n"},
        PrintCase{"EchoAloneTellsTheState", "@ECHO\r\n@ECHO OFF\r\nECHO\r\n", "ECHO is on\nECHO is off\n"},
        PrintCase{"EchoDotIsAnEmptyLineOrTheTextAfterTheDot", "@ECHO.\r\n@echo.x y\r\n", "\nx y\n"},
        PrintCase{"RemAndLabelsDoNothingLabelsAreNeverShown", "REM note\r\n:AGAIN\r\n@rem x\r\n", "<DIR>>REM note\n"},
        PrintCase{"EchoKeepsTrailingBlanksAndCaseOfItsText", "@Echo  Mixed Case  \r\n", " Mixed Case  \n"},
        PrintCase{"EchoFollowedByMoreLettersIsACommandOfItsOwn", "@ECHOX 2>/dev/null || echo not found\r\n",
                  "not found\n"},
        PrintCase{"OneShellSoCdAndVariablesHold",
                  "@mkdir sub\r\n@cd sub\r\n@V=5\r\n@printf '%s %s\\n' \"$V\" \"${PWD##*/}\"\r\n", "5 sub\n"},
        PrintCase{"EchoInAnyCaseIsDosEchoNotTheShells", "@echo $HOME `id`\r\n", "$HOME `id`\n"},
        PrintCase{"LfAndCrAndCtrlZEndLines", "@echo a\n@echo b\r@echo c\x1a@echo d\r\n", "a\nb\nc\n"},
        PrintCase{"CodePage437BecomesUtf8", "@ECHO \x82t\xE9\r\n", "\xC3\xA9t\xCE\x98\n"}),
    [](const ::testing::TestParamInfo<PrintCase>& param) { return std::string(param.param.name); });

TEST(BatchTranslation, ASyntaxErrorInOneLineDoesNotEndTheBatch) {
  TempDir dir;
  std::string printed = runTranslated(dir, "@true \"open\r\n@if then\r\n@printf after\r\n");
  EXPECT_NE(printed.find("QVEXEC.BAT: 2: "), std::string::npos) << printed;
  EXPECT_NE(printed.find("after"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("open"), std::string::npos) << printed;
}

// Each line is the shell's as if it stood alone: a backslash at its end stays.
TEST(BatchTranslation, ABackslashEndingALineIsKept) {
  TempDir dir;
  // After the C++ escapes the lines end in one, two and three backslashes. The shell turns a pair
  // into one and keeps a lone one at the end, so one, one and two are printed.
  EXPECT_EQ(runTranslated(dir, "@printf '%s|' a\\\r\n@printf '%s|' b\\\\\r\n@printf '%s|' c\\\\\\\r\n"),
            "a\\|b\\|c\\\\|");
}

// Text that the launcher prints must never run, whatever it holds.
TEST(BatchTranslation, PrintedTextIsDataNeverCommands) {
  TempDir dir;
  // Holds both forms of command substitution, a command separator, unbalanced quotes and a final
  // backslash, so quoting that slips anywhere would create a marker file or change the text.
  const std::string nasty = "$(touch X1) `touch X2`; touch X3 ' \" '\\'' $HOME \\";
  std::string printed = runTranslated(
      dir, "@ECHO " + nasty + "\r\nREM " + nasty + "\r\n" + "@ECHO OFF\r\n@ECHO ON\r\nQVL " + nasty + "\r\n");
  // The same text takes three ways out: printed by ECHO, and shown behind the prompt for REM and
  // for QVL. ECHO ON is needed before the QVL line, since ECHO OFF would keep it from being shown.
  EXPECT_EQ(printed, nasty + "\n" + dir.path() + ">REM " + nasty + "\n" + dir.path() + ">QVL " + nasty + "\n");
  for (const char* marker : {"X1", "X2", "X3"}) EXPECT_FALSE(fixture::exists(dir / marker)) << marker;
}

// A line the shell cannot run is reported under the user's batch and its line,
// not under a name of the launcher's own.
TEST(BatchTranslation, ShellMessagesNameTheBatchAndItsLine) {
  TempDir dir;
  std::string printed = runTranslated(dir, "@true\r\n\r\n@does-not-exist-cmd\r\n@printf after\r\n");
  EXPECT_NE(printed.find("QVEXEC.BAT: 3: does-not-exist-cmd: not found\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("eval"), std::string::npos) << printed;
  EXPECT_NE(printed.find("after"), std::string::npos) << printed;
}

struct RedirectCase {
  const char* name;
  std::string batch;
  std::string file;      // where the output must be
  std::string contents;  // what it must hold
  // Screen output; empty unless a case expects something besides the file.
  std::string printed = "";
};

void PrintTo(const RedirectCase& c, std::ostream* os) { *os << c.name; }

class RedirectedEcho : public ::testing::TestWithParam<RedirectCase> {};

// The launcher writes a redirected ECHO itself, as DOS does: the text with the
// redirection taken out (the blank before it stays), then CR LF.
TEST_P(RedirectedEcho, WritesItsFileAsDosWould) {
  TempDir dir;
  // Gives the truncating and appending cases something to act on, and the NUL case a file that
  // must stay untouched.
  fixture::writeFile(dir / "OLD.TXT", "old\r\n");
  ::mkdir((dir / "sub").c_str(), 0755);
  BatchOutcome outcome = runBatchIn(dir, GetParam().batch);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.printed, GetParam().printed);
  EXPECT_EQ(fixture::readFile(dir / GetParam().file), GetParam().contents);
  for (const char* marker : {"X1", "X2"}) EXPECT_FALSE(fixture::exists(dir / marker)) << marker;
}

// "picked >> LOG.TXT" keeps its blank and "again>>LOG.TXT" has none to keep. "ECHO >OUT.TXT a b"
// loses one blank as the separator after ECHO, leaving " a b". A redirected ECHO OFF prints
// nothing, so OLD.TXT ends up empty, yet the switch holds for the next line. The piped case ends
// in a bare LF because tr, not the launcher, writes that file.
INSTANTIATE_TEST_SUITE_P(
    Lines, RedirectedEcho,
    ::testing::Values(
        RedirectCase{"AppendAddsAndCreates", "@ECHO picked >> LOG.TXT\r\n@echo again>>LOG.TXT\r\n", "LOG.TXT",
                     "picked \r\nagain\r\n"},
        RedirectCase{"OneArrowTruncates", "@ECHO new > OLD.TXT\r\n", "OLD.TXT", "new \r\n"},
        RedirectCase{"AppendKeepsWhatWasThere", "@ECHO more>>OLD.TXT\r\n", "OLD.TXT", "old\r\nmore\r\n"},
        RedirectCase{"TheTextNeverRuns", "@ECHO $(touch X1) `touch X2` $HOME>OUT.TXT\r\n", "OUT.TXT",
                     "$(touch X1) `touch X2` $HOME\r\n"},
        RedirectCase{"TheNameIsTakenAsItStands", "@ECHO x >$HOME`touch${IFS}X1`\r\n", "$HOME`touch${IFS}X1`", "x \r\n"},
        RedirectCase{"AQuotedNameMayHoldBlanks", "@ECHO x >> \"my log.txt\"\r\n", "my log.txt", "x \r\n"},
        // Only the redirection goes: the blanks around it stay in the text.
        RedirectCase{"RedirectionAnywhereInTheLine", "@ECHO >OUT.TXT a b\r\n", "OUT.TXT", " a b\r\n"},
        RedirectCase{"EchoAloneAndEchoDot", "@ECHO>OUT.TXT\r\n@ECHO.>>OUT.TXT\r\n", "OUT.TXT", "ECHO is on\r\n\r\n"},
        RedirectCase{"EchoOffRedirectedSwitchesAndEmptiesTheFile", "@ECHO OFF > OLD.TXT\r\nECHO\r\n", "OLD.TXT", "",
                     "ECHO is off\n"},
        RedirectCase{"RelativeToTheBatchsDirectory", "@cd sub\r\n@ECHO here > F.TXT\r\n", "sub/F.TXT", "here \r\n"},
        RedirectCase{"NulKeepsNothingConIsTheScreen", "@ECHO gone > NUL\r\n@ECHO shown > con\r\n", "OLD.TXT", "old\r\n",
                     "shown \r\n"},
        // Written before the next line runs.
        RedirectCase{"InOrderWithTheOtherLines", "@ECHO one >> L.TXT\r\n@cat L.TXT\r\n@ECHO two >> L.TXT\r\n", "L.TXT",
                     "one \r\ntwo \r\n", "one \r\n"},
        RedirectCase{"PipedTextIsDataTheCommandsRun", "@ECHO $(touch X1) piped | tr a-z A-Z > OUT.TXT\r\n", "OUT.TXT",
                     "$(TOUCH X1) PIPED \n"}),
    [](const ::testing::TestParamInfo<RedirectCase>& param) { return std::string(param.param.name); });

TEST(BatchTranslation, ARedirectionThatCannotBeWrittenIsReportedAndTheBatchGoesOn) {
  TempDir dir;
  BatchOutcome outcome = runBatchIn(dir, "@ECHO x > nodir/F.TXT\r\n@ECHO y >\r\n@printf after\r\n");
  EXPECT_EQ(outcome.errors,
            "QVEXEC.BAT: 1: cannot create nodir/F.TXT: No such file or directory\n"
            "QVEXEC.BAT: 2: the redirection names no file\n");
  // The text of a failed redirection must not fall back to the screen.
  EXPECT_EQ(outcome.printed, "after");
}

TEST(BatchTranslation, QvlLineHandsBackItsCodeAndNothingAfterItRuns) {
  struct Case {
    std::string batch;
    std::optional<std::string> code;
  };
  // Blanks around "@" and the case of QVL don't matter, and only the first word after it is the
  // code. QVL must be the command itself: a longer word, a remark or echoed text gives no code,
  // which differs from a bare QVL, where the default passed in comes back.
  const Case cases[] = {
      {"@QVL L023405\r\n", "L023405"},
      {"@echo x\r\n  @ qvl   X030201  extra\r\n", "X030201"},
      {"QVL\r\n", "~011101"},  // no code: as qvl started without one
      {"@QVLX L011101\r\n", std::nullopt},
      {"@REM QVL L011101\r\n", std::nullopt},
      {"@echo QVL L011101\r\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(translateBatch(c.batch, "~011101").relaunchCode, c.code) << c.batch;

  TempDir dir;
  EXPECT_EQ(runTranslated(dir, "@echo before\r\n@QVL ^011101\r\n@echo after\r\n@touch late\r\n"), "before\n");
  EXPECT_FALSE(fixture::exists(dir / "late"));
}

TEST(BatchTranslation, ExitStatusIsThatOfTheLastCommand) {
  TempDir dir;
  // The inner sh ends with 7, not the batch's own shell, so this shows the status being passed on
  // from the last line.
  ChildEnd end = runBatchIn(dir, "@true\r\n@sh -c 'exit 7'\r\n").end;
  EXPECT_FALSE(end.signalled);
  EXPECT_EQ(end.number, 7);
}

TEST(BatchTranslation, ShellQuotedSurvivesEveryByte) {
  std::string all;
  // Zero is left out because a shell argument can't hold it. The counter is an int, as an unsigned
  // char would wrap before reaching 256.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  TempDir dir;
  // The quoted bytes go through a script file, so the command line given to system holds nothing
  // but the directory and the script's name.
  fixture::writeFile(dir / "q.sh", "printf '%s' " + singleQuoted(all) + " > out.bin\n");
  ASSERT_EQ(std::system(("cd '" + dir.path() + "' && sh q.sh").c_str()), 0);
  EXPECT_EQ(fixture::readFile(dir / "out.bin"), all);
}

}  // namespace
}  // namespace qv
