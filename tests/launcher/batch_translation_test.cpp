#include "launcher/batch_translation.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "launcher/launcher_fixtures.h"

namespace qv {
namespace {

using fixture::TempDir;

// Runs the translated batch the way the launcher does, in `dir`, and returns
// what it printed (stdout and stderr together).
std::string runTranslated(const TempDir& dir, const std::string& batch) {
  fixture::writeFile(dir / "script.sh", translateBatch(batch, "~011101").script);
  std::string command = "cd '" + dir.path() + "' && sh script.sh > out.txt 2>&1 < /dev/null";
  EXPECT_NE(std::system(command.c_str()), -1);
  return fixture::readFile(dir / "out.txt");
}

struct PrintCase {
  const char* name;
  std::string batch;
  std::string printed;  // with "<DIR>" for the data directory
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class BatchTranslationPrints : public ::testing::TestWithParam<PrintCase> {};

TEST_P(BatchTranslationPrints, AsDosWould) {
  TempDir dir;
  std::string expected = GetParam().printed;
  for (std::string::size_type at; (at = expected.find("<DIR>")) != std::string::npos;) {
    expected.replace(at, 5, dir.path());
  }
  EXPECT_EQ(runTranslated(dir, GetParam().batch), expected);
}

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
  std::string printed = runTranslated(dir, "@true \"open\r\n@printf after\r\n");
  EXPECT_NE(printed.find("after"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("open"), std::string::npos) << printed;
}

// Text that the launcher prints must never run, whatever it holds.
TEST(BatchTranslation, PrintedTextIsDataNeverCommands) {
  TempDir dir;
  const std::string nasty = "$(touch X1) `touch X2`; touch X3 ' \" '\\'' $HOME \\";
  std::string printed = runTranslated(
      dir, "@ECHO " + nasty + "\r\nREM " + nasty + "\r\n" + "@ECHO OFF\r\n@ECHO ON\r\nQVL " + nasty + "\r\n");
  EXPECT_EQ(printed, nasty + "\n" + dir.path() + ">REM " + nasty + "\n" + dir.path() + ">QVL " + nasty + "\n");
  for (const char* marker : {"X1", "X2", "X3"}) EXPECT_FALSE(fixture::exists(dir / marker)) << marker;
}

TEST(BatchTranslation, RedirectedEchoWritesToItsFileAsInDos) {
  TempDir dir;
  std::string printed = runTranslated(dir, "@ECHO picked >> LOG.TXT\r\n@echo again>>LOG.TXT\r\n@ECHO piped | tr a-z A-Z\r\n");
  EXPECT_EQ(printed, "PIPED\n");
  EXPECT_EQ(fixture::readFile(dir / "LOG.TXT"), "picked\nagain\n");
}

TEST(BatchTranslation, QvlLineHandsBackItsCodeAndNothingAfterItRuns) {
  struct Case {
    std::string batch;
    std::optional<std::string> code;
  };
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
  fixture::writeFile(dir / "script.sh", translateBatch("@true\r\n@sh -c 'exit 7'\r\n", "~011101").script);
  int status = std::system(("sh '" + (dir / "script.sh") + "' > /dev/null 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(BatchTranslation, ShellQuotedSurvivesEveryByte) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  TempDir dir;
  fixture::writeFile(dir / "q.sh", "printf '%s' " + shellQuoted(all) + " > out.bin\n");
  ASSERT_EQ(std::system(("cd '" + dir.path() + "' && sh q.sh").c_str()), 0);
  EXPECT_EQ(fixture::readFile(dir / "out.bin"), all);
}

}  // namespace
}  // namespace qv
