// QV.USR changed by two sessions at once on one data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "platform/testing/scripted_machine.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "session/shell_state.h"
#include "support/menu_fixture.h"
#include "users/user_file.h"

namespace qv {
namespace {

using testing::ScriptedMachine;
using testing::userRecordBytes;

// One session's view of the user file: its own machine on the shared directory.
struct Session {
  explicit Session(const std::string& directory) : m(directory) {}
  ScriptedMachine m;
  ScreenKit kit{m.machine()};
  ShellState state;
  std::vector<int> messages;
  UserFile users{m.disk, kit, state, [this](int n) { messages.push_back(n); }};
};

UserRecord user(const std::string& name, const std::string& password = "PW") {
  UserRecord r = UserRecord::cleared();
  r.name = name;
  r.passWord = password;
  r.accLevel = 20;
  return r;
}

std::vector<std::string> namesIn(const std::string& bytes) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at + 187 <= bytes.size(); at += 187)
    names.emplace_back(bytes.substr(at + 1, static_cast<unsigned char>(bytes[at])));
  return names;
}

struct SharedUserFileTest : ::testing::Test {
  testing::TemporaryDirectory dir;
  void SetUp() override {
    dir.write("QV.USR", userRecordBytes("NoUser", "", 10) + userRecordBytes("ALICE", "A1", 99) +
                            userRecordBytes("BOB", "B1", 20) + userRecordBytes("CAROL", "C1", 30));
  }
};

// Two processes add users at the same time, each through its own handle: the
// lock keeps every one of them.
TEST_F(SharedUserFileTest, AddsOfTwoSessionsAtOnceKeepEveryUser) {
  constexpr int each = 15;
  pid_t child = ::fork();
  if (child == 0) {
    Session other(dir.path());
    other.users.openUserFile();
    bool all = true;
    for (int i = 0; i < each; ++i)
      all = other.users.addUser(user("THEIRS " + std::to_string(i), "T" + std::to_string(i))) && all;
    ::_exit(all ? 0 : 1);
  }
  Session ours(dir.path());
  ours.users.openUserFile();
  for (int i = 0; i < each; ++i)
    EXPECT_TRUE(ours.users.addUser(user("OURS " + std::to_string(i), "O" + std::to_string(i))));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);

  const std::vector<std::string> names = namesIn(dir.read("QV.USR"));
  EXPECT_EQ(dir.read("QV.USR").size(), (4u + 2 * each) * 187);
  const std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), names.size());
  for (int i = 0; i < each; ++i) {
    EXPECT_TRUE(distinct.count("OURS " + std::to_string(i)));
    EXPECT_TRUE(distinct.count("THEIRS " + std::to_string(i)));
  }
}

// The file is read only once the lock is ours: an add that another session
// finishes while this one waits is in the file this one writes.
TEST_F(SharedUserFileTest, AChangeReadsTheFileOnlyOnceTheLockIsHeld) {
  Session ours(dir.path());
  ours.users.openUserFile();
  ours.m.disk.holdLockAsAnotherSession(
      [this] { dir.write("QV.USR", dir.read("QV.USR") + userRecordBytes("DAVE", "D1", 20)); });
  ASSERT_TRUE(ours.users.addUser(user("ERIN")));
  EXPECT_EQ(ours.m.disk.lockWaits(), 1);
  EXPECT_EQ(namesIn(dir.read("QV.USR")), (std::vector<std::string>{"NoUser", "ALICE", "BOB", "CAROL", "DAVE", "ERIN"}));
}

// Without a session the slot is record 0 of the shared file: written into the
// file as it is then, not into the one this run opened before another
// session replaced it.
TEST_F(SharedUserFileTest, TheSlotIsWrittenIntoTheFileAsItIsNow) {
  Session ours(dir.path()), theirs(dir.path());
  ours.users.openUserFile();
  theirs.users.openUserFile();
  ASSERT_TRUE(theirs.users.addUser(user("DAVE")));
  ours.users.userBuffer = user("BOB", "B1");
  ours.users.writeUserRecord(0);
  const std::vector<std::string> names = namesIn(dir.read("QV.USR"));
  EXPECT_EQ(names, (std::vector<std::string>{"BOB", "ALICE", "BOB", "CAROL", "DAVE"}));
  EXPECT_TRUE(ours.messages.empty());
}

// The browser shows a user by number; another session's delete moves him.
// A change goes to him where he stands now, and to nobody once another
// session has changed or removed him: that is told, never overwritten.
TEST_F(SharedUserFileTest, AUserMovedByAnotherSessionIsFoundWhereHeIsNow) {
  Session ours(dir.path()), theirs(dir.path());
  ours.users.openUserFile();
  ASSERT_TRUE(ours.users.readUserRecord(3));  // CAROL on our screen
  theirs.users.openUserFile();
  ASSERT_TRUE(theirs.users.readUserRecord(1));
  ASSERT_TRUE(theirs.users.deleteUser(1));  // ALICE goes: CAROL is record 2 now

  UserRecord changed = ours.users.userBuffer;
  changed.title = "BOSS";
  ASSERT_TRUE(ours.users.changeUser(3, changed));
  std::string bytes = dir.read("QV.USR");
  EXPECT_EQ(namesIn(bytes), (std::vector<std::string>{"NoUser", "BOB", "CAROL"}));
  EXPECT_EQ(bytes.substr(2 * 187 + 33, 5),
            "\x04"
            "BOSS");

  // They change BOB while we look at him: our change is refused, theirs stays.
  ASSERT_TRUE(ours.users.readUserRecord(1));
  ASSERT_TRUE(theirs.users.readUserRecord(1));
  UserRecord theirBob = theirs.users.userBuffer;
  theirBob.title = "THEIRS";
  ASSERT_TRUE(theirs.users.changeUser(1, theirBob));
  UserRecord ourBob = ours.users.userBuffer;
  ourBob.title = "OURS";
  EXPECT_FALSE(ours.users.changeUser(1, ourBob));
  EXPECT_EQ(ours.users.copyUser(1), false);
  EXPECT_EQ(ours.messages, (std::vector<int>{message::recordChangedMeanwhile, message::recordChangedMeanwhile}));
  EXPECT_EQ(ours.users.lastRefusal(), UserFile::Refusal::changedMeanwhile);
  EXPECT_EQ(dir.read("QV.USR").substr(187 + 33, 7),
            "\x06"
            "THEIRS");
}

// A password is checked against the file as it is under the lock: one that
// another session gave its new user while ours was typed is refused.
TEST_F(SharedUserFileTest, APasswordTakenMeanwhileInAnotherSessionIsRefused) {
  Session ours(dir.path());
  ours.users.openUserFile();
  ours.m.disk.holdLockAsAnotherSession(
      [this] { dir.write("QV.USR", dir.read("QV.USR") + userRecordBytes("DAVE", "D1", 20)); });
  EXPECT_FALSE(ours.users.addUser(user("ERIN", "D1")));
  EXPECT_EQ(ours.users.lastRefusal(), UserFile::Refusal::passwordInUse);
  EXPECT_EQ(ours.messages, std::vector<int>{message::passwordInUse});
  EXPECT_EQ(namesIn(dir.read("QV.USR")), (std::vector<std::string>{"NoUser", "ALICE", "BOB", "CAROL", "DAVE"}));
  // Changing BOB to it is refused too; keeping his own is no change of it.
  ASSERT_TRUE(ours.users.readUserRecord(2));
  EXPECT_FALSE(ours.users.changeUser(2, user("BOB", "D1")));
  EXPECT_TRUE(ours.users.changeUser(2, user("ROBERT", "B1")));
}

}  // namespace
}  // namespace qv
