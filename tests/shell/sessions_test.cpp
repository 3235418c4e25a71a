// Several logins at once on one data directory, each run as the launcher runs
// it: with a session directory of its own for its batch and its current user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/testing/scripted_machine.h"
#include "shell/system.h"
#include "support/menu_fixture.h"
#include "support/supplied_files.h"

namespace qv {
namespace {

using testing::ScriptedMachine;

struct SessionsTest : ::testing::Test {
  ScriptedMachine first;
  ScriptedMachine second{first.directory};
  const testing::TemporaryDirectory& dir() { return *first.ownDirectory; }

  void SetUp() override {
    testing::installSuppliedFiles(dir());
    testing::setSwitch(dir(), 8, true);
    // Record 0 of the shared file names an administrator: nobody under the
    // launcher may become him by it.
    dir().write("QV.USR", testing::userRecordBytes("ROOT", "ADMIN", 99) +
                              testing::userRecordBytes("ALICE", "SECRET", 50) +
                              testing::userRecordBytes("ROOT", "ADMIN", 99));
    testing::writeOptionFile(dir(), 1, 1, {{6, 1, "Back", "[L] C"}});
    testing::writeBoxFile(dir(), 1, 1, {0, 0, 0, 0, 0, 1});
    first.startSession();
    second.startSession();
  }

  // A whole run of qv; `userLine` gets row 4 as the menus first wait for a key.
  RunOutcome run(ScriptedMachine& m, const std::string& code, std::string* userLine = nullptr) {
    bool seen = false;
    m.input.onKeyRead = [&] {
      if (!seen && userLine) *userLine = m.video.row(4).substr(0, 30);
      seen = true;
    };
    RunOutcome outcome = runSystem(m.machine(), {code});
    m.input.onKeyRead = {};
    return outcome;
  }
  static void press(ScriptedMachine& m, std::uint8_t scanCode) {
    m.input.idle(1);
    m.input.extended(scanCode);
  }
  static void key(ScriptedMachine& m, const std::string& text) {
    m.input.idle(1);
    m.input.type(text);
  }
  // Leaving needs an administrator while security is on.
  static void leave(ScriptedMachine& m) { key(m, "\x1by"); }
  static std::string batchOf(ScriptedMachine& m) {
    return m.sessionDirectory->exists("QVEXEC.BAT") ? m.sessionDirectory->read("QVEXEC.BAT") : "<none>";
  }
};

TEST_F(SessionsTest, ALogonInOneSessionLeavesTheOtherWithNoUser) {
  std::string line;
  press(first, scan::f4);
  key(first, "secret\r");
  key(first, "\r");  // the option: back to the menus through the launcher
  run(first, "~011601", &line);
  EXPECT_EQ(line, " CurrentUser> NoUser          ");
  EXPECT_EQ(batchOf(first), "@QVL L011601\r\n");

  // The other login, started meanwhile and come back from a batch of its own.
  key(second, "\r");
  run(second, "L011601", &line);
  EXPECT_EQ(line, " CurrentUser> NoUser          ");

  key(first, "\r");
  run(first, "L011601", &line);
  EXPECT_EQ(line, " CurrentUser> ALICE           ");
  // The shared file's slot is nobody's business under the launcher.
  EXPECT_EQ(dir().read("QV.USR").substr(0, 187), testing::userRecordBytes("ROOT", "ADMIN", 99));
}

TEST_F(SessionsTest, OneSessionsBatchIsNeverTouchedByTheOther) {
  testing::setSwitch(dir(), 8, false);
  key(first, "\r");
  run(first, "L011601");
  ASSERT_EQ(batchOf(first), "@QVL L011601\r\n");

  // The other session starts, removes its own leftover batch, and leaves.
  second.sessionDirectory->write("QVEXEC.BAT", "@leftover\r\n");
  leave(second);
  run(second, "L011601");
  EXPECT_EQ(batchOf(second), "<none>");
  EXPECT_EQ(batchOf(first), "@QVL L011601\r\n");
  EXPECT_FALSE(dir().exists("QVEXEC.BAT"));
}

}  // namespace
}  // namespace qv
