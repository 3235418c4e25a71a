// What a run of the menus puts in the audit record: logons and their
// failures, log off, refused options and the options picked, each under the
// user current then and where the run stood; never what was typed as a
// password or an access code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/key_codes.h"
#include "platform/testing/scripted_machine.h"
#include "shell/system.h"
#include "support/menu_fixture.h"
#include "support/supplied_files.h"

namespace qv {
namespace {

using testing::ScriptedMachine;

struct AuditRecordTest : ::testing::Test {
  ScriptedMachine m;
  const testing::TemporaryDirectory& dir() { return *m.ownDirectory; }

  void SetUp() override {
    testing::installSuppliedFiles(dir());
    testing::setSwitch(dir(), 8, true);
    dir().write("QV.USR", testing::userRecordBytes("NoUser", "", 10) + testing::userRecordBytes("ALICE", "SECRET", 50));
    testing::writeOptionFile(dir(), 1, 1,
                             {{6, 1, "Back", "[L] C"},
                              {6, 2, "Guarded", testing::cmds({"echo hi", "[L] C"}), 0, "OPEN"},
                              {6, 3, "High", "[L] C", 60}});
    testing::writeBoxFile(dir(), 1, 1, {0, 0, 0, 0, 0, 3});
    m.startSession();
  }
  void press(std::uint8_t scanCode) {
    m.input.idle(1);
    m.input.extended(scanCode);
  }
  void key(const std::string& text) {
    m.input.idle(1);
    m.input.type(text);
  }
  RunOutcome run(const std::string& code) { return runSystem(m.machine(), {code}); }
};

TEST_F(AuditRecordTest, LogonsRefusalsAndTheOptionUnderTheUserOfTheMoment) {
  press(scan::f4);
  key("wrong\r");
  press(scan::f4);
  key("secret\r");
  press(scan::down);
  key("\r");
  key("nope\r");  // a wrong access code
  key("\r");
  key("open\r");
  EXPECT_EQ(run("~011601").exitCode, 0);
  EXPECT_EQ(m.audit.text(),
            "logon-failed user=NoUser at=011601 reason=password not recognized\n"
            "logon user=ALICE at=011601 level=50\n"
            "access-refused user=ALICE at=011602 what=option text=Guarded reason=access code\n"
            "option user=ALICE at=011602 text=Guarded\n");

  // Back from the batch: a failed logon, and logging off, are recorded under
  // the user they log off.
  m.audit.lines.clear();
  press(scan::f4);
  key("\r");  // no password at all
  press(scan::f4);
  key("secret\r");
  press(scan::f5);
  press(scan::f4);
  key("secret\r");
  press(scan::up);
  key("\r");
  run("L011602");
  EXPECT_EQ(m.audit.text(),
            "logon-failed user=ALICE at=011602 reason=no password\n"
            "logon user=ALICE at=011602 level=50\n"
            "logoff user=ALICE at=011602\n"
            "logon user=ALICE at=011602 level=50\n"
            "option user=ALICE at=011601 text=Back\n");
}

TEST_F(AuditRecordTest, NothingTypedAsAPasswordOrAnAccessCodeIsRecorded) {
  press(scan::f4);
  key("wrong\r");
  press(scan::f4);
  key("secret\r");
  press(scan::down);
  key("\r");
  key("nope\r");
  key("\r");
  key("open\r");
  run("~011601");
  ASSERT_FALSE(m.audit.lines.empty());
  for (std::string typed : {"WRONG", "SECRET", "NOPE", "OPEN"}) {
    for (const AuditLine& line : m.audit.lines) {
      std::string all = line.context.user + " " + line.context.location;
      for (const AuditField& field : line.fields) all += " " + field.value;
      std::transform(all.begin(), all.end(), all.begin(), [](unsigned char c) { return std::toupper(c); });
      EXPECT_EQ(all.find(typed), std::string::npos) << typed << " in: " << all;
    }
  }
}

TEST_F(AuditRecordTest, ALevelTooLowIsRecordedWithTheLevelTheOptionWants) {
  testing::setSwitch(dir(), 8, false);
  press(scan::down);
  press(scan::down);
  key("\r");  // "High", level 60, for NoUser at 10
  press(scan::up);
  press(scan::up);
  key("\r");
  run("~011601");
  EXPECT_EQ(m.audit.text(),
            "access-refused user=NoUser at=011603 what=option text=High reason=level required=60 level=10\n"
            "option user=NoUser at=011601 text=Back\n");
}

// A refusal names what was refused and why: no logon, or the level the
// function wants against the user's.
TEST_F(AuditRecordTest, ARefusedFunctionIsNamedWithWhy) {
  press(scan::f2);
  key("\r");  // no password: nobody logs on for F2
  press(scan::f4);
  key("secret\r");  // ALICE, level 50
  press(scan::f3);
  press(scan::f6);
  press(scan::f8);
  press(scan::down);
  key("\r");  // the report: level 99
  press(scan::f10);
  key("\x1b");  // the page selection is open to ALICE: nothing recorded
  key("\x1b");  // leave
  key("\r");
  EXPECT_EQ(run("~011601").exitCode, 0);
  EXPECT_EQ(m.audit.text(),
            "logon-failed user=NoUser at=011601 reason=no password\n"
            "access-refused user=NoUser at=011601 what=F2 reason=no logon\n"
            "logon user=ALICE at=011601 level=50\n"
            "access-refused user=ALICE at=011601 what=F3 reason=level required=90 level=50\n"
            "access-refused user=ALICE at=011601 what=F6 reason=level required=99 level=50\n"
            "access-refused user=ALICE at=011601 what=F8-print reason=level required=99 level=50\n"
            "access-refused user=ALICE at=011601 what=leave reason=level required=99 level=50\n"
            "option user=ALICE at=011601 text=Back\n");
}

TEST_F(AuditRecordTest, AnOptionPickedWithoutALogonIsRefusedForThat) {
  key("\r");
  key("\r");  // no password
  press(scan::f4);
  key("secret\r");
  key("\r");
  run("~011601");
  EXPECT_EQ(m.audit.text(),
            "logon-failed user=NoUser at=011601 reason=no password\n"
            "access-refused user=NoUser at=011601 what=option text=Back reason=no logon\n"
            "logon user=ALICE at=011601 level=50\n"
            "option user=ALICE at=011601 text=Back\n");
}

}  // namespace
}  // namespace qv
