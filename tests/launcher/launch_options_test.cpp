/*
 * Feeds argument lists to the command-line parser and checks the options it returns, or the single
 * error line when it refuses. Tables of cases cover the accepted and refused forms, and separate
 * tests cover --init and --passwd. Further tests take parsed options together with a made-up
 * environment and check which data directory and which audit destination win. Nothing is started
 * and no file is read, so the results depend only on the arguments and variables given.
 */
#include "launcher/launch_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/launcher_fixtures.h"

namespace qv {
namespace {

TEST(LaunchOptions, NoArgumentsIsAFirstStartInTheDefaultDirectory) {
  ParsedOptions parsed = parseLaunchOptions({});
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.options.action, LauncherAction::run);
  EXPECT_EQ(parsed.options.launchCode, "~011101");
  // The option stays unset instead of being filled with a default; chooseDataDirectory settles the
  // directory later, when it can also look at the environment.
  EXPECT_FALSE(parsed.options.dataDirectory);
}

TEST(LaunchOptions, AcceptedForms) {
  struct Case {
    std::vector<std::string> args;
    LauncherAction action;
    std::string code;
    std::string data;
  };
  // The data option may stand before or after the launch code, and its value may follow an equals
  // sign. After a bare double dash, -odd is a launch code although it starts with a dash.
  const Case cases[] = {
      {{"L021203"}, LauncherAction::run, "L021203", ""},
      {{"-d", "/srv/menu", "X011203"}, LauncherAction::run, "X011203", "/srv/menu"},
      {{"X011203", "--data", "/srv/menu"}, LauncherAction::run, "X011203", "/srv/menu"},
      {{"--data=/srv/menu"}, LauncherAction::run, "~011101", "/srv/menu"},
      {{"--", "-odd"}, LauncherAction::run, "-odd", ""},
      {{"--help"}, LauncherAction::help, "~011101", ""},
      {{"-h", "L011101"}, LauncherAction::help, "L011101", ""},
      {{"--version"}, LauncherAction::version, "~011101", ""},
  };
  for (const Case& c : cases) {
    ParsedOptions parsed = parseLaunchOptions(c.args);
    // The messages use the first argument, so each row needs at least one; the empty list has its
    // own test above.
    ASSERT_TRUE(parsed.ok) << c.args[0] << ": " << parsed.error;
    EXPECT_EQ(parsed.options.action, c.action) << c.args[0];
    EXPECT_EQ(parsed.options.launchCode, c.code) << c.args[0];
    // An unset directory and an empty one look the same here, which lets the rows without a data
    // option simply say "".
    EXPECT_EQ(parsed.options.dataDirectory.value_or(""), c.data) << c.args[0];
  }
}

TEST(LaunchOptions, InitAndItsPasswordSources) {
  ParsedOptions terminal = parseLaunchOptions({"--init", "demo"});
  ASSERT_TRUE(terminal.ok);
  EXPECT_EQ(terminal.options.action, LauncherAction::init);
  EXPECT_EQ(terminal.options.initDirectory, "demo");
  // With no password option given, the terminal is the source.
  EXPECT_EQ(terminal.options.passwordSource, PasswordSource::terminal);

  ParsedOptions file = parseLaunchOptions({"--init=demo", "--password-file", "pw.txt"});
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(file.options.passwordSource, PasswordSource::file);
  EXPECT_EQ(file.options.passwordFile, "pw.txt");

  ParsedOptions generated = parseLaunchOptions({"--init", "demo", "--generate-password"});
  ASSERT_TRUE(generated.ok);
  EXPECT_EQ(generated.options.passwordSource, PasswordSource::generated);
  EXPECT_FALSE(generated.options.demo);

  // Here --demo comes before --init, so whether the two belong together can only be judged once
  // all arguments are read.
  ParsedOptions demo = parseLaunchOptions({"--demo", "--init", "demo"});
  ASSERT_TRUE(demo.ok);
  EXPECT_TRUE(demo.options.demo);
}

// Every refusal runs nothing: the caller gets an error line only.
TEST(LaunchOptions, RefusalsRunNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string inError;
  };
  // A row with one empty argument is not the same as no arguments: the first is refused as an
  // empty launch code, the second is a normal first start. Likewise "--data=" counts as having no
  // value.
  const Case cases[] = {
      {{"-c", "rm -rf ~"}, "-c is refused"},  // what sshd hands a login shell
      {{"-lc", "ls"}, "-c is refused"},
      {{"L011101", "-c", "ls"}, "-c is refused"},
      {{"-x"}, "unknown option -x"},
      {{"--data"}, "--data needs a value"},
      {{"-d"}, "-d needs a value"},
      {{"--data="}, "--data needs a value"},
      {{"-d", "a", "-d", "b"}, "given twice"},
      {{"L011101", "L021101"}, "only one LAUNCHCODE"},
      {{""}, "LAUNCHCODE is empty"},
      {{"-"}, "unknown option -"},
      {{"--init"}, "--init needs a value"},
      {{"--init", "demo", "L011101"}, "--init takes no LAUNCHCODE"},
      {{"--init", "demo", "-d", "x"}, "-d does not go with it"},
      {{"--generate-password"}, "goes only with --init or --passwd"},
      {{"--password-file", "f"}, "goes only with --init or --passwd"},
      {{"--passwd", "dir"}, "--passwd needs the data directory and the user's NAME"},
      {{"--passwd", "dir", "NAME", "-d", "x"}, "-d does not go with it"},
      {{"--passwd", "dir", "NAME", "--init", "x"}, "exclude each other"},
      {{"--passwd", "dir", "NAME", "--demo"}, "--demo goes only with --init"},
      {{"--init", "demo", "--audit", "f"}, "--audit does not go with --init"},
      {{"--audit"}, "--audit needs a value"},
      {{"--demo"}, "--demo goes only with --init"},
      {{"--init", "demo", "--password-file", "f", "--generate-password"}, "exclude each other"},
  };
  for (const Case& c : cases) {
    ParsedOptions parsed = parseLaunchOptions(c.args);
    EXPECT_FALSE(parsed.ok) << c.inError;
    EXPECT_NE(parsed.error.find(c.inError), std::string::npos) << parsed.error;
    // The caller ends the message with its own newline, so one inside it would split the report
    // over two lines.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
  }
}

TEST(LaunchOptions, PasswdTakesTheDirectoryAndTheNameAndTheSourcesOfInit) {
  ParsedOptions parsed = parseLaunchOptions({"--passwd", "/srv/menus", "clerk", "--password-file", "pw"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.options.action, LauncherAction::passwd);
  // The directory lands in the ordinary data directory option, not in the one --init fills. The
  // word after it is taken as the user's name, which is why the launch code keeps its default.
  EXPECT_EQ(parsed.options.dataDirectory.value_or(""), "/srv/menus");
  EXPECT_EQ(parsed.options.userName, "clerk");
  EXPECT_EQ(parsed.options.passwordSource, PasswordSource::file);
  EXPECT_EQ(parsed.options.launchCode, "~011101");
  // With the equals form the directory is part of the option, so the one free word left is the
  // name.
  ParsedOptions asked = parseLaunchOptions({"--passwd=/srv/menus", "ADMINISTRATOR", "--audit", "/var/log/qv.log"});
  ASSERT_TRUE(asked.ok) << asked.error;
  EXPECT_EQ(asked.options.passwordSource, PasswordSource::terminal);
  EXPECT_EQ(asked.options.audit.value_or(""), "/var/log/qv.log");
}

// What the record may say of a refused option: its name, never a command or a value.
TEST(LaunchOptions, TheRefusedOptionForTheRecordCarriesNoValue) {
  // Each row pairs the arguments with the option name that may be recorded. The lower-case c in
  // -psecret makes it a request for a command, while -pSECRET has only a capital C and is reported
  // by its first letter. An empty name means that no option was refused as such, though parsing
  // still failed.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-c", "cat QV.USR"}, "-c"}, {{"-lc", "ls"}, "-c"}, {{"--password=SECRET"}, "--password"},
      {{"-psecret"}, "-c"},                            // a bundle holding c asks for a command
      {{"-pSECRET"}, "-p"},         {{"--data"}, ""},  // a mistake, not a refusal
      {{"L011101", "L021101"}, ""},
  };
  for (const auto& [args, refused] : cases) EXPECT_EQ(parseLaunchOptions(args).refusedOption, refused) << args[0];
  // The record's destination stays known when the fault comes after it.
  EXPECT_EQ(parseLaunchOptions({"--audit", "a.log", "-c", "ls"}).options.audit.value_or(""), "a.log");
}

TEST(LaunchOptions, TheRecordGoesWhereTheOptionSaysThenQvAuditThenToSyslog) {
  LaunchOptions none = parseLaunchOptions({}).options;
  LaunchOptions given = parseLaunchOptions({"--audit", "/given.log"}).options;
  LauncherEnvironment withAudit = fixture::environmentWith({{"QV_AUDIT", "/env.log"}});
  // Both the option and the variable are set here, so this shows which one wins rather than merely
  // that the option works.
  EXPECT_EQ(chooseAuditDestination(given, withAudit), "/given.log");
  EXPECT_EQ(chooseAuditDestination(none, withAudit), "/env.log");
  EXPECT_EQ(chooseAuditDestination(none, fixture::environmentWith({})), "syslog");
  // A login shell takes it from its environment, which the administrator sets.
  EXPECT_EQ(chooseAuditDestination(none, withAudit.asLoginShell()), "/env.log");
}

TEST(LaunchOptions, DataDirectoryComesFromTheOptionThenQvHomeThenHere) {
  LaunchOptions none = parseLaunchOptions({}).options;
  LaunchOptions given = parseLaunchOptions({"-d", "/given"}).options;
  LauncherEnvironment withHome = fixture::environmentWith({{"QV_HOME", "/home/menu"}});
  // The fixture reports an empty variable as not set, so the code under test sees the same as with
  // no QV_HOME at all and falls back to the current directory.
  LauncherEnvironment emptyHome = fixture::environmentWith({{"QV_HOME", ""}});
  EXPECT_EQ(chooseDataDirectory(given, withHome), "/given");
  EXPECT_EQ(chooseDataDirectory(none, withHome), "/home/menu");
  EXPECT_EQ(chooseDataDirectory(none, emptyHome), ".");
  EXPECT_EQ(chooseDataDirectory(none, fixture::environmentWith({})), ".");
}

TEST(LaunchOptions, VersionNamesTheBuildVersion) {
  // MatchesRegex has to match the whole text, so this also rules out anything before the program's
  // name or after the final newline.
  EXPECT_THAT(versionText(), ::testing::MatchesRegex("qvl \\(QUORVANTELLIS\\) [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  EXPECT_NE(usageText().find("--init DIR"), std::string::npos);
}

}  // namespace
}  // namespace qv
