/*
 * Runs the making of a new data directory against throwaway folders and checks the bytes, file
 * modes and messages it leaves. The fixture class lays out a folder of supplied files and a
 * password file; its init() parses real command-line arguments, runs the initialiser and returns
 * its exit status, while the text goes to two string streams. Record contents are compared with
 * bytes built here by hand, so the layout is checked independently of the code that writes it. The
 * later tests need no fixture: they cover password rules, the hint printed after a successful run,
 * and password prompts played over a pseudo-terminal by a second thread.
 */
#include "launcher/data_directory_init.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <thread>

#include "launcher/admin_password.h"
#include "launcher/init_next_step.h"
#include "launcher/launcher_fixtures.h"

namespace qv {
namespace {

using fixture::TempDir;

// A user file record, written out by hand from the record table: each text is
// a length byte and its room, then AccLevel and Deleted.
std::string handMadeRecord(const std::string& name, const std::string& password, int level) {
  // The record is 187 bytes long: 33 for the name, 145 for the nine empty texts (their rooms add
  // up to 136, plus nine length bytes), 7 for the password and one each for the last two fields.
  // The password's length byte is therefore at offset 178 and its text starts at 179.
  std::string r;
  auto text = [&r](const std::string& t, std::size_t room) {
    r.push_back(static_cast<char>(t.size()));
    r += t;
    // The subtraction is unsigned, so a text must not be longer than its room: at most 32
    // characters for the name and 6 for the password.
    r.append(room - t.size(), '\0');
  };
  text(name, 32);
  for (std::size_t room : {20, 12, 28, 28, 20, 2, 10, 12, 4}) text("", room);
  text(password, 6);
  r.push_back(static_cast<char>(level));
  r.push_back('\0');
  return r;
}

// googletest builds a new object for each test, so a test may delete supplied files or leave
// directories behind without touching the next one. The two streams do gather text over several
// init() calls within one test, which is why tests clear errors before they look for a new
// message.
class DataDirectoryInitTest : public ::testing::Test {
 protected:
  DataDirectoryInitTest() {
    ::mkdir((root / "supplied").c_str(), 0755);
    fixture::writeFile(root / "supplied/QVC.INI", "[CLR]\r\n");
    fixture::writeFile(root / "supplied/QV.HLP", "help\r\n");
    fixture::writeFile(root / "supplied/DRV.LST", "C:\r\n");
    // This file and the folder sub below are decoys: the first test expects neither of them in the
    // new directory.
    fixture::writeFile(root / "supplied/.gitkeep", "");
    // The demonstration menus, as the build puts them beside the supplied files.
    for (const char* name : {"QV01.BOD", "QV011.POD", "QV011.MOD", "QV012.MOD"}) {
      fixture::writeFile(root / "supplied/" + name, std::string("demo ") + name);
    }
    ::mkdir((root / "supplied/sub").c_str(), 0755);
    // Mixed case and a second line are deliberate: the stored password must be S3CRET, which shows
    // that only the first line counts and that it is upper-cased.
    fixture::writeFile(root / "pw.txt", "s3cRet\nsecond line\n");
  }

  // A terminal of -1 means there is none to ask on, so most tests name a password file or have one
  // generated. The parse result is checked with EXPECT because the fatal ASSERT macros cannot be
  // used in a function that returns a value.
  int init(const std::vector<std::string>& args, int terminal = -1) {
    ParsedOptions parsed = parseLaunchOptions(args);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    LauncherEnvironment env = fixture::environmentWith({{"QV_DATA", root / "supplied"}});
    DataDirectoryInit runner(env, out, errors);
    return runner.run(parsed.options, terminal);
  }

  TempDir root;
  std::ostringstream out;
  std::ostringstream errors;
};

TEST_F(DataDirectoryInitTest, MakesTheDirectoryWithTheSuppliedFilesAndTheUserFile) {
  ASSERT_EQ(init({"--init", root / "demo", "--password-file", root / "pw.txt"}), 0) << errors.str();
  for (const char* name : {"QVC.INI", "QV.HLP", "DRV.LST"}) {
    EXPECT_EQ(fixture::readFile(root / "demo/" + name), fixture::readFile(root / "supplied/" + name)) << name;
  }
  EXPECT_FALSE(fixture::exists(root / "demo/.gitkeep"));
  EXPECT_FALSE(fixture::exists(root / "demo/sub"));

  std::string user = fixture::readFile(root / "demo/QV.USR");
  // Two records of 187 bytes: NoUser at offset 0 and ADMINISTRATOR at 187.
  ASSERT_EQ(user.size(), 374u);
  EXPECT_EQ(user.substr(0, 187), handMadeRecord("NoUser", "", 10));
  EXPECT_EQ(user.substr(187), handMadeRecord("ADMINISTRATOR", "S3CRET", 99));
  EXPECT_EQ(fixture::modeOf(root / "demo/QV.USR"), 0600u);
  EXPECT_EQ(fixture::modeOf(root / "demo"), 0700u);
  EXPECT_NE(out.str().find("0600"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("S3CRET"), std::string::npos) << "a password from a file is not printed";
}

// A length-prefixed text at `offset` of a record.
std::string textAt(const std::string& record, std::size_t offset) {
  // The cast keeps a length of 128 or more from turning negative where char is signed. For offset
  // 18 the length is byte 18 and the text starts at byte 19.
  return record.substr(offset + 1, static_cast<unsigned char>(record.at(offset)));
}

// A new directory is not the demo: it gets a first page with a welcome and a
// way out that needs no level.
TEST_F(DataDirectoryInitTest, ANewDirectoryGetsAFirstPageWithLogOut) {
  ASSERT_EQ(init({"--init", root / "demo", "--password-file", root / "pw.txt"}), 0) << errors.str();
  // The supplied folder does hold a QV012.MOD, so its absence shows that the demonstration menus
  // are left out unless --demo asks for them.
  EXPECT_FALSE(fixture::exists(root / "demo/QV012.MOD"));
  std::string pages = fixture::readFile(root / "demo/QV01.BOD");
  std::string boxes = fixture::readFile(root / "demo/QV011.POD");
  std::string options = fixture::readFile(root / "demo/QV011.MOD");
  ASSERT_EQ(pages.size(), 630u);
  ASSERT_EQ(boxes.size(), 132u);
  ASSERT_EQ(options.size(), 33600u);
  EXPECT_EQ(textAt(pages, 18), "Welcome to QUORVANTELLIS");  // page 1's title
  EXPECT_EQ(boxes[10], 1) << "box 1 holds one option";
  EXPECT_EQ(textAt(options, 0), "Log out");
  // The offsets come to 86 for the length byte of the batch text and 342 for the level, 256 bytes
  // further on.
  EXPECT_EQ(textAt(options, 25 + 61), "[E] Logged out.");  // a batch without a QVL line ends the run
  EXPECT_EQ(options[25 + 61 + 256], 0) << "no level needed";
  EXPECT_NE(out.str().find("first menu page"), std::string::npos) << out.str();
}

TEST_F(DataDirectoryInitTest, DemoBringsTheDemonstrationMenus) {
  ASSERT_EQ(init({"--init", root / "demo", "--demo", "--password-file", root / "pw.txt"}), 0) << errors.str();
  for (const char* name : {"QV01.BOD", "QV011.POD", "QV011.MOD", "QV012.MOD"}) {
    EXPECT_EQ(fixture::readFile(root / "demo/" + name), std::string("demo ") + name) << name;
  }
  EXPECT_EQ(fixture::readFile(root / "demo/QVC.INI"), "[CLR]\r\n");

  errors.str("");
  // With the demonstration menus gone from the supplied folder, --demo has to fail before it makes
  // the target directory.
  for (const char* name : {"QV01.BOD", "QV011.POD", "QV011.MOD", "QV012.MOD"})
    ::unlink((root / "supplied/" + name).c_str());
  EXPECT_NE(init({"--init", root / "bare", "--demo", "--password-file", root / "pw.txt"}), 0);
  EXPECT_NE(errors.str().find("no demonstration menus"), std::string::npos) << errors.str();
  EXPECT_FALSE(fixture::exists(root / "bare"));
}

TEST_F(DataDirectoryInitTest, UserFileIsPrivateWhateverTheUmask) {
  // With a umask of 0 nothing is masked out, so the 0600 must come from the code under test. The
  // old umask is put back before the status is asserted, because a failing ASSERT leaves the
  // function at once and the whole test process would keep the 0.
  mode_t old = ::umask(0);
  int status = init({"--init", root / "demo", "--password-file", root / "pw.txt"});
  ::umask(old);
  ASSERT_EQ(status, 0) << errors.str();
  EXPECT_EQ(fixture::modeOf(root / "demo/QV.USR"), 0600u);
}

// ... and becomes the user's alone, whoever made it and however open it was.
TEST_F(DataDirectoryInitTest, AnEmptyExistingDirectoryIsUsed) {
  ::mkdir((root / "demo").c_str(), 0700);
  ::chmod((root / "demo").c_str(), 0777);
  ASSERT_EQ(init({"--init", root / "demo", "--password-file", root / "pw.txt"}), 0) << errors.str();
  EXPECT_EQ(fixture::readFile(root / "demo/QV.USR").size(), 374u);
  EXPECT_EQ(fixture::modeOf(root / "demo"), 0700u);

  // Giving a directory to another owner needs root. The skip leaves the test here, after the
  // checks above have already run.
  if (::geteuid() != 0) GTEST_SKIP() << "another owner needs root";
  ::mkdir((root / "theirs").c_str(), 0777);
  ASSERT_EQ(::chown((root / "theirs").c_str(), 65534, 65534), 0);
  ASSERT_EQ(init({"--init", root / "theirs", "--password-file", root / "pw.txt"}), 0) << errors.str();
  struct stat st;
  ASSERT_EQ(::stat((root / "theirs").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  // The mask 07777 also takes in the set-id and sticky bits, so the comparison requires those to
  // be clear as well.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(DataDirectoryInitTest, NeverOverwrites) {
  ::mkdir((root / "demo").c_str(), 0700);
  // The lower-case name is on purpose: it must count as the QV.USR that the message names, since a
  // user file is found without regard to case.
  fixture::writeFile(root / "demo/qv.usr", "mine", 0600);
  EXPECT_NE(init({"--init", root / "demo", "--password-file", root / "pw.txt"}), 0);
  EXPECT_NE(errors.str().find("already holds QV.USR"), std::string::npos) << errors.str();
  EXPECT_EQ(fixture::readFile(root / "demo/qv.usr"), "mine");

  errors.str("");
  ::mkdir((root / "other").c_str(), 0700);
  fixture::writeFile(root / "other/QVC.INI", "edited");
  EXPECT_NE(init({"--init", root / "other", "--password-file", root / "pw.txt"}), 0);
  EXPECT_NE(errors.str().find("not empty"), std::string::npos) << errors.str();
  EXPECT_EQ(fixture::readFile(root / "other/QVC.INI"), "edited");
  EXPECT_FALSE(fixture::exists(root / "other/QV.USR"));

  // Checked before the password is asked (no terminal here, so asking would fail otherwise).
  errors.str("");
  EXPECT_NE(init({"--init", root / "missing/demo"}), 0);
  // Comparing the whole text, rather than searching in it, also proves that no second message
  // about a password was printed.
  EXPECT_EQ(errors.str(),
            "qvl: cannot create " + (root / "missing/demo") + ": " + (root / "missing") + " does not exist\n");

  errors.str("");
  fixture::writeFile(root / "afile", "x");
  EXPECT_NE(init({"--init", root / "afile", "--password-file", root / "pw.txt"}), 0);
  EXPECT_NE(errors.str().find("not a directory"), std::string::npos) << errors.str();
}

// A killed --init leaves its mark with some of its files, perhaps one cut
// short, and no QV.USR: the next --init takes that up again and makes the
// directory whole. Anything else beside the mark is refused as before.
TEST_F(DataDirectoryInitTest, WhatAKilledInitLeftIsTakenUpByTheNext) {
  ::mkdir((root / "left").c_str(), 0700);
  fixture::writeFile(root / "left/" + initMarkName, "", 0600);
  fixture::writeFile(root / "left/QVC.INI", "", 0644);  // cut short
  fixture::writeFile(root / "left/QV011.$$M", "half", 0644);
  // A plain --init does not make this file, so it must be removed; otherwise a page of the
  // demonstration would stay behind in the new directory.
  fixture::writeFile(root / "left/QV012.MOD", "demo page of an earlier --demo", 0644);
  ASSERT_EQ(init({"--init", root / "left", "--password-file", root / "pw.txt"}), 0) << errors.str();
  EXPECT_NE(out.str().find("Taking up again"), std::string::npos) << out.str();
  EXPECT_EQ(fixture::readFile(root / "left/QVC.INI"), fixture::readFile(root / "supplied/QVC.INI"));
  EXPECT_EQ(fixture::readFile(root / "left/QV.USR").size(), 374u);
  for (const std::string name : {initMarkName, "QV011.$$M", "QV012.MOD", "QVINIT.$$F"})
    EXPECT_FALSE(fixture::exists(root / "left/" + name)) << name;

  ::mkdir((root / "mixed").c_str(), 0700);
  fixture::writeFile(root / "mixed/" + initMarkName, "", 0600);
  fixture::writeFile(root / "mixed/notes.txt", "mine", 0600);
  errors.str("");
  EXPECT_NE(init({"--init", root / "mixed", "--password-file", root / "pw.txt"}), 0);
  EXPECT_NE(errors.str().find("not empty"), std::string::npos) << errors.str();
  EXPECT_EQ(fixture::readFile(root / "mixed/notes.txt"), "mine");
}

TEST_F(DataDirectoryInitTest, ABadPasswordOrMissingFilesMakeNothing) {
  struct Case {
    std::string passwordLine;
    const char* inError;
  };
  // The second password has seven characters, one over the limit. In the last one the t ends the
  // first hex escape, since it is no hex digit, so the text is three bytes: E9, t, E9.
  const Case cases[] = {{"", "empty"}, {"toolong", "more than 6"}, {"a b", "without blanks"}, {"\xE9t\xE9", "ASCII"}};
  for (const Case& c : cases) {
    errors.str("");
    fixture::writeFile(root / "bad.txt", c.passwordLine + "\n");
    EXPECT_NE(init({"--init", root / "demo", "--password-file", root / "bad.txt"}), 0) << c.inError;
    EXPECT_NE(errors.str().find(c.inError), std::string::npos) << errors.str();
    // The cases share one target directory, so this is checked after each of them; a leftover
    // would otherwise show up only as a different refusal in the next case.
    EXPECT_FALSE(fixture::exists(root / "demo")) << c.inError;
  }
  errors.str("");
  EXPECT_NE(init({"--init", root / "demo", "--password-file", root / "absent.txt"}), 0);
  EXPECT_NE(errors.str().find("cannot read the password file"), std::string::npos) << errors.str();
  EXPECT_FALSE(fixture::exists(root / "demo"));

  // No folder of supplied files: nothing is made either.
  errors.str("");
  // Neither QV_DATA nor the program's own directory leads to supplied files here. Generating the
  // password rules out a missing terminal or password file as the cause of the failure.
  DataDirectoryInit lost(fixture::environmentWith({}, root / "nowhere"), out, errors);
  EXPECT_NE(lost.run(parseLaunchOptions({"--init", root / "demo", "--generate-password"}).options, -1), 0);
  EXPECT_NE(errors.str().find("QV_DATA"), std::string::npos) << errors.str();
  EXPECT_FALSE(fixture::exists(root / "demo"));
}

// A disk too full for the first page: the run takes back all it made, the
// lock of the shared files included, so that --init can be tried again.
TEST_F(DataDirectoryInitTest, AFullDiskLeavesNothingInTheWayOfTheNextTry) {
  // The size limit holds for a whole process, and an ordinary user cannot raise a lowered hard
  // limit again, so it is set in a child. The child leaves with _exit, as running the destructors
  // there would delete the temporary directory the parent still uses.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No file of more than 4 KB can be written, as on a nearly full disk.
    ::signal(SIGXFSZ, SIG_IGN);
    // The options file of the first page has 33600 bytes and cannot be written under this limit,
    // whereas the pages (630 bytes) and boxes (132 bytes) fit. With SIGXFSZ ignored, the write
    // fails with an error instead of killing the child.
    struct rlimit limit {
      4096, 4096
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(init({"--init", root / "new", "--password-file", root / "pw.txt"}) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(fixture::exists(root / "new"));
  EXPECT_EQ(init({"--init", root / "new", "--password-file", root / "pw.txt"}), 0) << errors.str();
}

TEST_F(DataDirectoryInitTest, GeneratedPasswordIsPrintedOnceAndStored) {
  ASSERT_EQ(init({"--init", root / "demo", "--generate-password"}), 0) << errors.str();
  std::string user = fixture::readFile(root / "demo/QV.USR");
  ASSERT_EQ(user.size(), 374u);
  // The second record starts at 187, so its password length is byte 365 and its text begins at
  // byte 366.
  std::string password = user.substr(187 + 179, static_cast<unsigned char>(user[187 + 178]));
  ASSERT_EQ(password.size(), 6u);
  for (char c : password) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << password;
  std::string printed = out.str();
  std::string::size_type at = printed.find(password);
  ASSERT_NE(at, std::string::npos) << printed;
  EXPECT_EQ(printed.find(password, at + 1), std::string::npos) << "printed once";
}

TEST(AdminPassword, GeneratedPasswordsDiffer) {
  std::string a, b, problem;
  ASSERT_TRUE(generatePassword(a, problem));
  ASSERT_TRUE(generatePassword(b, problem));
  // That is 2,176,782,336 passwords, so two equal ones by chance are not a practical concern.
  EXPECT_NE(a, b);  // 36^6 possibilities
}

// After --init, the command that starts the menus as the account that owns
// them, from the terminal it was made on.
TEST(InitNextStep, AWayInThatWorksForTheAccountFromWhereTheCallerStands) {
  // Each caller gives the account's name, user id, login shell and home, then the user id at the
  // terminal, if there is one, and the directory the caller stands in.
  InitCaller own{"alice", 1000, "/bin/bash", "/home/alice", 1000u, "/home/alice"};
  InitCaller service{"menus", 998, "/usr/bin/qvl", "/srv/menus", 0u, "/root"};
  InitCaller plainAccount{"ops", 997, "/bin/bash", "/home/ops", 0u, "/root"};
  InitCaller sudoed{"menus", 998, "/usr/bin/qvl", "/srv/menus", 1000u, "/home/alice"};
  InitCaller noTerminal{"menus", 998, "/usr/bin/qvl", "/srv/menus", std::nullopt, "/"};
  // The ids choose the command: equal ones (1000 and 1000) need no change of account, 0 gets su or
  // runuser, another id gets sudo, and none gets the plain command. The su form needs qvl as login
  // shell and the directory to be the account's home, a trailing slash aside. For another account
  // a relative path is made absolute from where the caller stands: menus becomes /root/menus.
  const struct {
    std::string directory;
    InitCaller caller;
    std::string said;
  } cases[] = {
      {"menus", own, "Start the menus with: qvl -d menus"},
      {"/srv/menus", service,
       "Start the menus as menus with: su - menus (its login shell is qvl), or by logging in as menus over SSH"},
      {"/srv/menus/", service,
       "Start the menus as menus with: su - menus (its login shell is qvl), or by logging in as menus over SSH"},
      {"/srv/other", service, "Start the menus as menus with: runuser -u menus -- qvl -d /srv/other"},
      {"menus", plainAccount, "Start the menus as ops with: runuser -u ops -- qvl -d /root/menus"},
      {"/srv/my menus", plainAccount, "Start the menus as ops with: runuser -u ops -- qvl -d '/srv/my menus'"},
      {"/srv/menus", sudoed, "Start the menus as menus with: sudo -u menus qvl -d /srv/menus"},
      {"/srv/menus", noTerminal, "Start the menus with: qvl -d /srv/menus"},
  };
  for (const auto& c : cases) EXPECT_EQ(nextStepAfterInit(c.directory, c.caller), c.said) << c.directory;
}

TEST(AdminPassword, AcceptsOneToSixPrintableCharactersUpperCased) {
  std::string password, problem;
  EXPECT_TRUE(acceptPassword("x", password, problem));
  EXPECT_EQ(password, "X");
  EXPECT_TRUE(acceptPassword("a1!~z?", password, problem));
  EXPECT_EQ(password, "A1!~Z?");
  // In turn: empty, seven characters, a tab, the delete character 7F, and a blank at the front.
  for (const char* bad : {"", "1234567", "ab\tc", "a\x7f", " x"}) {
    EXPECT_FALSE(acceptPassword(bad, password, problem)) << bad;
  }
}

// Plays the user at the terminal: answers each prompt once it shows, and
// keeps everything the terminal showed.
class TerminalUser {
 public:
  TerminalUser(int master, std::vector<std::string> answers)
      : thread_([this, master, answers] {
          for (const std::string& answer : answers) {
            // Only text that arrives after this point can release the next answer, so a prompt
            // already answered is not taken for a new one. A prompt is recognised by its colon and
            // blank.
            std::size_t seen = shown_.size();
            while (shown_.find(": ", seen) == std::string::npos) {
              char buffer[256];
              ssize_t n = ::read(master, buffer, sizeof buffer);
              if (n <= 0) return;
              shown_.append(buffer, static_cast<std::size_t>(n));
            }
            std::string line = answer + "\n";
            if (::write(master, line.data(), line.size()) < 0) return;
          }
        }) {}
  // Must be called once for each object, because destroying a thread that was not joined ends the
  // program. Joining first also makes it sound to read the text without a lock. The thread stops
  // after its last answer, so whatever the terminal shows after that is not in the result.
  std::string finish() {
    thread_.join();
    return shown_;
  }

 private:
  // Declared before the thread on purpose: members are built in this order, and the thread starts
  // using the text as soon as it exists.
  std::string shown_;
  std::thread thread_;
};

TEST(AdminPassword, AskedTwiceOnTheTerminalWithoutEcho) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::string password, problem;

  TerminalUser user(master, {"abc12", "abc12"});
  EXPECT_TRUE(askPassword(slave, "ADMINISTRATOR", password, problem)) << problem;
  // Finish one user before starting the next on the same terminal, or two threads would compete
  // for its output.
  std::string shown = user.finish();
  EXPECT_EQ(password, "ABC12");
  EXPECT_NE(shown.find("Password for ADMINISTRATOR"), std::string::npos) << shown;
  EXPECT_NE(shown.find("again"), std::string::npos) << shown;
  // An echo of the first answer would arrive ahead of the second prompt, so the thread would have
  // read it.
  EXPECT_EQ(shown.find("abc12"), std::string::npos) << "typed characters were echoed: " << shown;
  struct termios after;
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_NE(after.c_lflag & ECHO, 0u) << "echo is back on afterwards";

  // A slip, then one too long: each is said and asked again; the third try counts.
  TerminalUser slips(master, {"abc12", "abc13", "abcdefgh", "xyz", "xyz"});
  // The five answers make three tries: abc12 and abc13 differ, abcdefgh is refused without being
  // asked for again, and xyz is given twice.
  EXPECT_TRUE(askPassword(slave, "ADMINISTRATOR", password, problem)) << problem;
  shown = slips.finish();
  EXPECT_EQ(password, "XYZ");
  EXPECT_NE(shown.find("the two passwords differ; once more."), std::string::npos) << shown;
  EXPECT_NE(shown.find("the password has more than 6 characters; once more."), std::string::npos) << shown;

  // Three tries and no more.
  TerminalUser typos(master, {"abc12", "abc13", "abc12", "abc14", "1234567"});
  EXPECT_FALSE(askPassword(slave, "ADMINISTRATOR", password, problem));
  shown = typos.finish();
  EXPECT_EQ(problem, "the password has more than 6 characters");
  // The variable still held XYZ from the success before, so this shows that a failure empties it.
  EXPECT_TRUE(password.empty());
  std::size_t prompts = 0;
  for (std::size_t at = shown.find("Password for"); at != std::string::npos; at = shown.find("Password for", at + 1))
    ++prompts;
  // Five answers were given but only three prompts hold these words: the request to repeat a
  // password is worded differently.
  EXPECT_EQ(prompts, 3u) << shown;

  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace qv
