// The current-user slot of a login with a session of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "fields/field_fixture.h"
#include "session/shell_state.h"
#include "support/menu_fixture.h"
#include "users/logon.h"
#include "users/user_file.h"

namespace qv {
namespace {

using testing::ScriptedDisk;
using testing::userRecordBytes;

struct SessionSlotTest : ::testing::Test, testing::FieldFixture {
  SessionSlotTest() {
    shared = userRecordBytes("ROOT", "ADMIN", 99) + userRecordBytes("ALICE", "SECRET", 50);
    m.ownDirectory->write("QV.USR", shared);
    kit.settings().setSwitch(8, true);
    logon.setNavigatorPage(page);
  }
  std::string slot() { return sessionDirectory.exists("QVSLOT.USR") ? sessionDirectory.read("QVSLOT.USR") : "<none>"; }
  void readCurrentUser() {
    users.openUserFile();
    users.readCurrentUser();
    users.closeUserFile();
  }

  struct NoPage : NavigatorPage {
    void drawMenuPage() override {}
    void openBoxList() override {}
    void redrawMenu() override {}
  } page;
  testing::TemporaryDirectory sessionDirectory;
  ScriptedDisk session{sessionDirectory.path()};
  std::string shared;
  ShellState state;
  MenuTables tables;
  std::vector<int> messages;
  UserFile users{m.disk, session, kit, state, [this](int n) { messages.push_back(n); }};
  LogonControl logon{users, fields, kit, tables, state, [this](int n) { messages.push_back(n); }, m.audit};
};

TEST_F(SessionSlotTest, LogonAndLogOffGoToTheSessionsOwnSlot) {
  // A new session has no slot yet: nobody, whatever the shared file's record 0 says.
  readCurrentUser();
  EXPECT_EQ(users.currentUser.name.str(), "NoUser");
  EXPECT_EQ(users.currentUser.accLevel, 10);

  m.input.type("secret\r");
  logon.logon();
  EXPECT_TRUE(state.loggedOn);
  EXPECT_EQ(slot(), userRecordBytes("ALICE", "SECRET", 50));
  EXPECT_EQ(m.ownDirectory->read("QV.USR"), shared);
  // It holds the password, as QV.USR does, and is kept as closed.
  struct stat st {};
  ASSERT_EQ(::stat((sessionDirectory.path() + "/QVSLOT.USR").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  readCurrentUser();
  EXPECT_EQ(users.currentUser.name.str(), "ALICE");

  logon.logOff();
  EXPECT_EQ(slot().substr(0, 7), std::string("\x06NoUser", 7));
  EXPECT_EQ(m.ownDirectory->read("QV.USR"), shared);
  EXPECT_TRUE(messages.empty());
}

// Another session changes a password (or adds a user) while this one's logon
// window waits for the password: the entry is checked against the file as it
// is when it was typed, not as it was when the window opened.
TEST_F(SessionSlotTest, LogonChecksTheUserFileAsItIsWhenThePasswordIsTyped) {
  const std::string changed = userRecordBytes("ROOT", "ADMIN", 99) + userRecordBytes("ALICE", "NEWPW", 50);
  auto changeOnFirstKey = [&] {
    m.input.onKeyRead = [&] {
      m.input.onKeyRead = nullptr;
      m.ownDirectory->write("QVU.TMP", changed);
      ASSERT_EQ(std::rename(m.ownDirectory->file("QVU.TMP").c_str(), m.ownDirectory->file("QV.USR").c_str()), 0);
    };
  };
  changeOnFirstKey();
  m.input.type("secret\r");
  logon.logon();
  EXPECT_FALSE(state.loggedOn);

  m.ownDirectory->write("QV.USR", shared);
  changeOnFirstKey();
  m.input.type("newpw\r");
  logon.logon();
  EXPECT_TRUE(state.loggedOn);
  EXPECT_EQ(slot(), userRecordBytes("ALICE", "NEWPW", 50));
}

TEST_F(SessionSlotTest, TheSlotIsReplacedWholeOrNotAtAll) {
  m.input.type("secret\r");
  logon.logon();
  const std::string before = slot();
  session.failNext(ScriptedDisk::Operation::replace, dos::generalFailure);
  logon.logOff();
  EXPECT_EQ(messages, std::vector<int>{message::writeError});
  EXPECT_FALSE(sessionDirectory.exists("QVSLOT.$$$"));
  // A log off that could not be written (a full disk) is not undone by the
  // next run: the old slot is gone, and that run starts as nobody.
  EXPECT_EQ(slot(), "<none>");
  users.currentUser = UserRecord::cleared();
  readCurrentUser();
  EXPECT_EQ(users.currentUser.name.str(), "NoUser");

  // A slot made whole by a logon, for the next step.
  messages.clear();
  m.input.type("secret\r");
  logon.logon();
  ASSERT_EQ(slot(), before);

  // A slot cut short reads as nothing: the user stays who he was, with the message.
  messages.clear();
  sessionDirectory.write("QVSLOT.USR", before.substr(0, 100));
  users.currentUser = UserRecord::anonymous();
  readCurrentUser();
  EXPECT_EQ(users.currentUser.name.str(), "NoUser");
  EXPECT_EQ(messages, std::vector<int>{message::readError});
}

}  // namespace
}  // namespace qv
