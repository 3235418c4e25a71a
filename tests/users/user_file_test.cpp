/*
 * Checks that each change UserFile makes to QV.USR either puts a complete new file in place or
 * leaves the old one byte for byte. A test lays down exact records with file(), makes its changes,
 * then compares the whole file, the message numbers and the current user. The new file is built as
 * QVU.TMP, which must be gone afterwards. Record 0 is the current-user slot, so users are numbered
 * from 1 and recordCount() is one more than the number of users.
 */
#include "users/user_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/testing/scripted_machine.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "session/shell_state.h"
#include "support/menu_fixture.h"

namespace qv {
namespace {

using testing::ScriptedDisk;
using testing::userRecordBytes;

// A 1 in the last byte marks a record as deleted while it still takes up its place in the file.
std::string marked(std::string record) {
  record.back() = '\1';
  return record;
}

struct UserFileTest : ::testing::Test {
  testing::ScriptedMachine m;
  ScreenKit kit{m.video, m.video, m.disk, m.clock};
  ShellState state;
  std::vector<int> messages;
  UserFile users{m.disk, kit, state, [this](int n) { messages.push_back(n); }};

  const std::string slot = userRecordBytes("NoUser", "", 10);
  const std::string alice = userRecordBytes("ALICE", "SECRET", 50);
  const std::string bob = userRecordBytes("BOB", "B0B", 20);
  const std::string carol = userRecordBytes("CAROL", "", 30);

  // Closing first makes users open the new bytes instead of keeping a handle on the old ones. The
  // mode is set to 0644 so that a later 0600 can only come from the rewrite. A failed ASSERT
  // leaves this helper but not the test that called it.
  void file(const std::string& bytes) {
    users.closeUserFile();
    m.ownDirectory->write("QV.USR", bytes);
    ::chmod(m.ownDirectory->file("QV.USR").c_str(), 0644);
    ASSERT_TRUE(users.openUserFile());
  }
  std::string bytes() const { return m.ownDirectory->read("QV.USR"); }
  unsigned mode() const {
    struct stat st {};
    ::stat(m.ownDirectory->file("QV.USR").c_str(), &st);
    return st.st_mode & 0777;
  }
  // Copies the file's bytes straight over the structure, so UserRecord must have the record's
  // exact layout and the string must hold at least sizeof r bytes.
  static UserRecord record(const std::string& bytes) {
    UserRecord r;
    std::memcpy(&r, bytes.data(), sizeof r);
    return r;
  }
  void expectUnchanged(const std::string& before) {
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(m.ownDirectory->exists("QVU.TMP"));
  }
};

TEST_F(UserFileTest, TheLastUserIsNeverDeleted) {
  // In the second file BOB is marked deleted and does not count, so ALICE is the last user there
  // too.
  for (const std::string& before : {slot + alice, slot + alice + marked(bob)}) {
    file(before);
    messages.clear();
    EXPECT_FALSE(users.deleteUser(1));
    EXPECT_EQ(messages, std::vector<int>{15});
    expectUnchanged(before);
  }
}

TEST_F(UserFileTest, DeletingOneOfTwoLeavesTheOtherAtTheHighestLevelAsCurrentUser) {
  file(slot + alice + bob);
  EXPECT_TRUE(users.deleteUser(1));
  EXPECT_TRUE(messages.empty());
  std::string lone = bob;
  // Byte 185 is the access level: BOB goes from 20 to 99, and nothing else in his record changes.
  lone[185] = 99;
  EXPECT_EQ(bytes(), slot + lone);  // the slot itself is not changed
  EXPECT_EQ(users.currentUser.name.str(), "BOB");
  EXPECT_EQ(users.currentUser.accLevel, 99);
  EXPECT_EQ(users.recordCount(), 2);  // the open file is the new one
  EXPECT_EQ(mode(), 0600u);
  EXPECT_FALSE(m.ownDirectory->exists("QVU.TMP"));
}

TEST_F(UserFileTest, DeletingPacksInOrderAndDropsRecordsMarkedBefore) {
  // Marked records keep their numbers until a rewrite: BOB is 2 and CAROL is 3. Deleting 3 drops
  // both, and the last record moves from 4 to 2.
  file(slot + alice + marked(bob) + carol + alice);
  EXPECT_TRUE(users.deleteUser(3));
  EXPECT_EQ(bytes(), slot + alice + alice);
  EXPECT_EQ(users.currentUser.name.str(), "NoUser");  // two users left: nobody is made current
}

TEST_F(UserFileTest, AddChangeAndCopyPutTheWholeNewFileInPlace) {
  file("");
  EXPECT_TRUE(users.addUser(record(alice)));  // an empty file is given its slot first
  EXPECT_EQ(bytes(), slot + alice);
  file(slot);
  EXPECT_TRUE(users.addUser(record(alice)));  // the first user of a file with the slot only
  EXPECT_EQ(bytes(), slot + alice);
  EXPECT_EQ(mode(), 0600u);
  EXPECT_TRUE(users.addUser(record(bob)));
  EXPECT_TRUE(users.changeUser(1, record(carol)));
  EXPECT_EQ(bytes(), slot + carol + bob);
  EXPECT_TRUE(users.copyUser(2));  // password and all
  EXPECT_EQ(bytes(), slot + carol + bob + bob);
  EXPECT_EQ(users.recordCount(), 4);
  EXPECT_TRUE(messages.empty());
  // The file now has records 0 to 3, so 4 is past the end, and 0 is the slot, which cannot be
  // copied as a user. Each is refused with message 11.
  EXPECT_FALSE(users.changeUser(4, record(alice)));
  EXPECT_FALSE(users.copyUser(0));
  EXPECT_EQ(messages, (std::vector<int>{11, 11}));
  expectUnchanged(slot + carol + bob + bob);
}

TEST_F(UserFileTest, AChangeStartsFromTheFileAsItIsNowNotAsItWasOpened) {
  file(slot + alice);
  // Another run puts a new file in place while this one holds the old open.
  m.ownDirectory->write("OTHER.TMP", slot + alice + bob);
  // The rename gives the name to a new file while the open handle still reads the old one. A
  // change built from that handle would lose BOB.
  ASSERT_EQ(std::rename(m.ownDirectory->file("OTHER.TMP").c_str(), m.ownDirectory->file("QV.USR").c_str()), 0);
  EXPECT_TRUE(users.addUser(record(carol)));
  EXPECT_EQ(bytes(), slot + alice + bob + carol);
}

TEST_F(UserFileTest, NoMoreThanTheSlotAnd255Users) {
  std::string full = slot;
  // The loop adds 254 users, which makes 255 records with the slot. One more user fits and brings
  // the count to 256.
  for (int i = 1; i < 255; ++i) full += alice;
  file(full);
  EXPECT_TRUE(users.roomForAnotherUser());
  EXPECT_TRUE(users.addUser(record(bob)));
  full += bob;
  EXPECT_EQ(users.recordCount(), 256);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(users.roomForAnotherUser());
  EXPECT_FALSE(users.addUser(record(carol)));
  EXPECT_FALSE(users.copyUser(1));
  // Three messages for three calls: roomForAnotherUser() tells 34 itself, not only the add and the
  // copy.
  EXPECT_EQ(messages, (std::vector<int>{34, 34, 34}));
  expectUnchanged(full);
  EXPECT_EQ(Messages::messageText(34), "User Database is Full...  No More Than 255 Users!");
}

// A failure at any step of a rewrite leaves the old file whole, and the file
// goes on working.
TEST_F(UserFileTest, AFaultAtEachStepLeavesTheOldFile) {
  using Op = ScriptedDisk::Operation;
  struct Case {
    Op operation;
    int message;
  } cases[] = {{Op::read, 1}, {Op::create, 10}, {Op::write, 2}, {Op::flush, 2}, {Op::close, 26}, {Op::replace, 28}};
  // With three users, deleting one leaves two, so the delete is neither refused as the last user
  // nor makes anyone current.
  const std::string before = slot + alice + bob + carol;
  for (const Case& c : cases) {
    for (bool deleting : {true, false}) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(c.operation) << (deleting ? " delete" : " add"));
      file(before);
      users.closeUserFile();  // so that the fault of a close falls on QVU.TMP's
      messages.clear();
      // Set only after the file is laid down and closed, so the fault falls on a step of the
      // change itself.
      m.disk.failNext(c.operation, dos::diskWriteError);
      UserRecord added = record(alice);
      // ALICE's own password is in use and would be refused for that, so the add needs another one
      // to reach the failing step.
      added.passWord = "OTHER";
      EXPECT_FALSE(deleting ? users.deleteUser(2) : users.addUser(added));
      EXPECT_EQ(messages, std::vector<int>{c.message});
      expectUnchanged(before);
      EXPECT_EQ(users.currentUser.name.str(), "NoUser");
      // The fault strikes once, so this read must succeed and find CAROL still at 3.
      ASSERT_TRUE(users.readUserRecord(3));
      EXPECT_EQ(users.userBuffer.name.str(), "CAROL");
      users.closeUserFile();
    }
  }
}

}  // namespace
}  // namespace qv
