#include "launcher/password_change.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <sstream>
#include <string>

#include "launcher/launcher_fixtures.h"
#include "platform/posix/host_audit_log.h"
#include "support/menu_fixture.h"

namespace qv {
namespace {

using fixture::TempDir;
using testing::userRecordBytes;

// A data directory whose QV.USR holds the slot, the administrator and a clerk.
struct PasswordChangeTest : ::testing::Test {
  // Members are initialised before this body runs, so data and original are ready although they
  // are declared further down.
  PasswordChangeTest() {
    ::mkdir(data.c_str(), 0700);
    fixture::writeFile(data + "/QV.USR", original, 0600);
    fixture::writeFile(root / "pw", "newpw\n", 0600);
  }

  LaunchOptions options(const std::string& name, PasswordSource source = PasswordSource::file) {
    LaunchOptions o;
    o.action = LauncherAction::passwd;
    o.dataDirectory = data;
    o.userName = name;
    o.passwordSource = source;
    o.passwordFile = root / "pw";
    return o;
  }
  // Both streams are emptied first, so a test can compare the full text of its latest run.
  int run(const LaunchOptions& o, int terminal = -1) {
    out.str("");
    errors.str("");
    PasswordChange change(out, errors, audit);
    return change.run(o, terminal);
  }
  std::string userFile() const { return fixture::readFile(data + "/QV.USR"); }
  // QV.USR as it was, with user n's password replaced.
  std::string withPassword(int n, const std::string& password) const {
    // Records are 187 bytes long and the password field starts at byte 178 of its record: for the
    // clerk, n = 2, that is 187 * 2 + 178 = 552. As many bytes go in as come out, so the records
    // behind it do not move.
    std::string bytes = original;
    const std::string field = testing::pascalText(password, 6);
    bytes.replace(static_cast<std::size_t>(187 * n + 178), field.size(), field);
    return bytes;
  }

  // Must stay the first member: data and audit are built from it, and being destroyed last it
  // removes the directory after they are done.
  TempDir root;
  const std::string data = root / "data";
  // The slot is record 0, which makes the administrator user 1 and the clerk user 2 for
  // withPassword.
  const std::string original = userRecordBytes("NoUser", "", 10) + userRecordBytes("ADMINISTRATOR", "OLDPW", 99) +
                               userRecordBytes("CLERK", "CLERK1", 10);
  std::ostringstream out, errors;
  HostAuditLog audit{AuditDestination::named(root / "audit.log"), AuditIdentity::ofThisProcess("qvl", "")};
};

TEST_F(PasswordChangeTest, FromAFileTheUserOfThatNameInUpperCaseGetsIt) {
  EXPECT_EQ(run(options("administrator")), 0) << errors.str();
  EXPECT_EQ(userFile(), withPassword(1, "NEWPW"));
  EXPECT_EQ(fixture::modeOf(data + "/QV.USR"), 0600u);
  EXPECT_FALSE(fixture::exists(data + "/QVU.TMP"));
  EXPECT_EQ(out.str(), "The password of ADMINISTRATOR is set.\n");
  const std::string record = fixture::readFile(root / "audit.log");
  EXPECT_NE(record.find("password-set "), std::string::npos) << record;
  EXPECT_NE(record.find(" user=ADMINISTRATOR dir=" + data + "\n"), std::string::npos) << record;
  EXPECT_EQ(record.find("NEWPW"), std::string::npos) << record;
}

TEST_F(PasswordChangeTest, FromTheTerminalAskedTwiceUnseen) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string typed = "abc\nabc\n";
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  EXPECT_EQ(run(options("Clerk", PasswordSource::terminal), slave), 0) << errors.str();
  EXPECT_EQ(userFile(), withPassword(2, "ABC"));
  char shown[512] = {};
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  const ssize_t n = ::read(master, shown, sizeof shown - 1);
  ASSERT_GT(n, 0);
  EXPECT_NE(std::string(shown).find("Password for CLERK (1 to 6 characters): "), std::string::npos) << shown;

  // Answers that differ three times change nothing.
  const std::string differ = "one\ntwo\none\ntwo\none\ntwo\n";
  ASSERT_EQ(::write(master, differ.data(), differ.size()), static_cast<ssize_t>(differ.size()));
  EXPECT_EQ(run(options("CLERK", PasswordSource::terminal), slave), 1);
  EXPECT_EQ(errors.str(), "qvl: the two passwords differ\n");
  EXPECT_EQ(userFile(), withPassword(2, "ABC"));
  ::close(slave);
  ::close(master);
}

TEST_F(PasswordChangeTest, WhatItRefusesLeavesTheFileAsItWas) {
  struct Case {
    std::string name;
    std::string password;  // in the password file
    std::string error;
  };
  // Each case breaks one rule. "clerk1" clashes because it becomes CLERK1, the clerk's password,
  // and "toolong" has 7 characters, one over the limit.
  const Case cases[] = {
      {"BOB", "newpw", "qvl: no user named BOB in " + data + "/QV.USR\n"},
      {"NoUser", "newpw",
       "qvl: NoUser is the anonymous user, current while nobody is logged on: it is no user of QV.USR and has no "
       "password\n"},
      {"ADMINISTRATOR", "clerk1",
       "qvl: another user has this password; at logon the password alone names the user, so choose another\n"},
      {"ADMINISTRATOR", "toolong", "qvl: the password has more than 6 characters\n"},
      {"ADMINISTRATOR", "", "qvl: the password is empty\n"},
  };
  for (const Case& c : cases) {
    fixture::writeFile(root / "pw", c.password + "\n", 0600);
    EXPECT_EQ(run(options(c.name)), 1) << c.name;
    EXPECT_EQ(errors.str(), c.error) << c.name;
    EXPECT_EQ(userFile(), original) << c.name;
  }
  // An unknown name is found out before anything is asked.
  EXPECT_EQ(run(options("BOB", PasswordSource::terminal)), 1);
  // No terminal was passed, yet the complaint is about the name, so the lookup came first.
  EXPECT_EQ(errors.str(), "qvl: no user named BOB in " + data + "/QV.USR\n");
}

TEST_F(PasswordChangeTest, ADirectoryOthersCouldChangeIsRefusedAsAtStartUp) {
  ::chmod(data.c_str(), 0770);
  EXPECT_EQ(run(options("ADMINISTRATOR")), 1);
  EXPECT_NE(errors.str().find("may be written by the group or others"), std::string::npos) << errors.str();
  ::chmod(data.c_str(), 0700);
  ::chmod((data + "/QV.USR").c_str(), 0666);
  EXPECT_EQ(run(options("ADMINISTRATOR")), 1);
  EXPECT_NE(errors.str().find("QV.USR may be written by the group or others"), std::string::npos) << errors.str();
  ::chmod((data + "/QV.USR").c_str(), 0600);
  // Only root can give the directory away, so the check of its owner is skipped for other users.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    EXPECT_EQ(run(options("ADMINISTRATOR")), 1);
    EXPECT_NE(errors.str().find("belongs to another user"), std::string::npos) << errors.str();
  }
  EXPECT_EQ(userFile(), original);
}

// Another session holds the lock of the shared files (it is saving a user):
// the change waits for it and then reads the file as that session left it.
TEST_F(PasswordChangeTest, AnotherSessionsLockIsWaitedFor) {
  // flock locks belong to the open file, not the process, so this descriptor blocks the change
  // even though it runs in a thread of the same process.
  int lock = ::open((data + "/QV.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  std::future<int> change = std::async(std::launch::async, [&] { return run(options("CLERK")); });
  EXPECT_EQ(change.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  // What that session saves meanwhile: a third user.
  const std::string added = original + userRecordBytes("DORA", "DORA1", 20);
  fixture::writeFile(data + "/QV.USR", added, 0600);
  ::flock(lock, LOCK_UN);
  ::close(lock);
  ASSERT_EQ(change.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(change.get(), 0) << errors.str();
  // Had the change read QV.USR before it got the lock, DORA's record would be missing here.
  EXPECT_EQ(userFile(), withPassword(2, "NEWPW") + userRecordBytes("DORA", "DORA1", 20));
}

TEST_F(PasswordChangeTest, OfTwoUsersOfOneNameTheFirstIsChangedAndSaidSo) {
  fixture::writeFile(data + "/QV.USR", original + userRecordBytes("CLERK", "OTHER", 10), 0600);
  // The second CLERK is record 3 and has another password, so NEWPW clashes with nobody and only
  // record 2 may differ.
  EXPECT_EQ(run(options("CLERK")), 0) << errors.str();
  EXPECT_EQ(userFile(), withPassword(2, "NEWPW") + userRecordBytes("CLERK", "OTHER", 10));
  EXPECT_EQ(out.str(),
            "The password of CLERK is set.\n"
            "Note: more users are named CLERK; only the first of them (user 2) was changed.\n");
}

}  // namespace
}  // namespace qv
