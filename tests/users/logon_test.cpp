/*
 * Runs LogonControl on scripted keys and checks what each access check or logon leaves behind: its
 * result, the flags in state, the message numbers, record 0 of QV.USR and the user line on the
 * screen. The keys are queued before the call, because the password and access-code windows read
 * them while it runs. This fixture gives UserFile no session disk, so the current user is kept in
 * record 0 of the shared file, where the tests read him back. Messages arrive through a callback
 * that also copies the prompt row as it stands at that moment.
 */
#include "users/logon.h"

#include <gtest/gtest.h>

#include "fields/field_fixture.h"
#include "session/shell_state.h"
#include "support/menu_fixture.h"

namespace qv {
namespace {

using testing::userRecordBytes;

// The access-code window's prompt row and the part of it that is wiped.
constexpr int codeRow = 17, wipeColumn = 22, wipeWidth = 35;

struct LogonTest : ::testing::Test, testing::FieldFixture {
  explicit LogonTest(std::uint32_t memory = MemoryBudget::defaultCapacity) : FieldFixture(memory) {
    // Record 0 is the slot and the users follow it. CAROL has ALICE's password, so a logon with it
    // shows which of two matches wins. BOB has none, so he would be found if an empty entry
    // matched an empty password.
    users_file(userRecordBytes("NoUser", "", 10) + userRecordBytes("ALICE", "SECRET", 50) +
               userRecordBytes("BOB", "", 20) + userRecordBytes("CAROL", "SECRET", 60));
    tables.box(1) = MenuBox::defaults(1);
    tables.box(1).optionCount = 2;
    state.location = {1, 1, 1, 1};
    logon.setNavigatorPage(page);
  }
  void users_file(const std::string& bytes) { m.ownDirectory->write("QV.USR", bytes); }
  void security(bool on) { kit.settings().setSwitch(8, on); }
  MenuOption& option() { return tables.option(1, 1); }
  // The row is copied here because later drawing may change it. Both vectors grow together, so
  // index n of one belongs to index n of the other until a test clears messages alone.
  void message(int n) {
    messages.push_back(n);
    codeRowAtMessage.push_back(m.video.text(wipeColumn, codeRow, wipeWidth));
  }
  // The 43 cells hold the 13 characters of the label, the name and blanks: NoUser leaves 24 of
  // them, ALICE 25. Comparing the full width shows that a longer old name was wiped.
  std::string userLine() { return m.video.text(2, 4, 43); }
  std::string slotBytes() { return m.ownDirectory->read("QV.USR").substr(0, 187); }
  // Makes a user current without typing a password: his record replaces the first 187 bytes, the
  // users behind it stay, and readCurrentUser takes him from the file. The file must already hold
  // a whole slot, or substr throws.
  void loggedOnAs(const std::string& record) {
    std::string bytes = m.ownDirectory->read("QV.USR");
    users_file(record + bytes.substr(187));
    users.openUserFile();
    users.readCurrentUser();
    users.closeUserFile();
    state.loggedOn = true;
  }

  // What the navigator lends: counted.
  struct CountingPage : NavigatorPage {
    int draws = 0, opens = 0, redraws = 0;
    void drawMenuPage() override { ++draws; }
    void openBoxList() override { ++opens; }
    void redrawMenu() override { ++redraws; }
  } page;
  ShellState state;
  std::vector<int> messages;
  std::vector<std::string> codeRowAtMessage;
  MenuTables tables;
  // The members are built in the order they are declared, and logon is handed users, tables and
  // state, so it has to come after them.
  UserFile users{m.disk, kit, state, [this](int n) { message(n); }};
  LogonControl logon{users, fields, kit, tables, state, [this](int n) { message(n); }, m.audit};
};

// The anonymous user has level 10 and the comparison is inclusive: an option at 10 runs, one at 11
// is refused with message 12.
TEST_F(LogonTest, SecurityOffComparesLevelsWithoutLogon) {
  security(false);
  for (auto [level, allowed] : {std::pair{0, true}, {10, true}, {11, false}}) {
    messages.clear();
    option().securityLevel = static_cast<std::uint8_t>(level);
    EXPECT_EQ(logon.checkOptionAccess(), allowed) << level;
    EXPECT_EQ(state.runAllowed, allowed);
    EXPECT_EQ(messages, allowed ? std::vector<int>{} : std::vector<int>{12}) << level;
  }
  EXPECT_TRUE(m.input.empty());  // no logon window was waiting for keys
  // With security off a function's level is not compared at all: 99 passes for the same user who
  // was refused an option at 11.
  EXPECT_TRUE(logon.checkFunctionAccess("F2", 99));
}

TEST_F(LogonTest, SecurityOnAfterFirstStartAsksForThePasswordFirst) {
  security(true);
  m.input.byte(27);  // Esc does not leave the field
  m.input.extended(scan::f1);
  m.input.byte(13);
  EXPECT_FALSE(logon.checkOptionAccess());
  EXPECT_FALSE(state.runAllowed);
  EXPECT_FALSE(state.loggedOn);
  // Enter alone submits an empty entry, which does not match BOB's empty password. The failed
  // logon is told once, and the refused option adds no 12 to it.
  EXPECT_EQ(messages, std::vector<int>{14});
  ASSERT_EQ(help.calls.size(), 1u);
  EXPECT_EQ(help.calls[0].key, "PAS01");
  EXPECT_NE(help.calls[0].screen.find("Enter Your PassWord> "), std::string::npos);
  // The navigator's list was closed around the logon and its page drawn again.
  EXPECT_EQ(page.draws, 1);
  EXPECT_EQ(page.opens, 1);
  EXPECT_EQ(userLine(), "CurrentUser> NoUser" + std::string(24, ' '));
  EXPECT_EQ(slotBytes(), userRecordBytes("NoUser", "", 10));
}

TEST_F(LogonTest, PasswordTypedInLowerCaseLogsOnTheFirstMatchingUser) {
  security(true);
  // Level 50 is just enough for ALICE and would also let CAROL in at 60, so only the name and the
  // slot below tell who was logged on.
  option().securityLevel = 50;
  m.input.type("secret");
  m.input.byte(13);
  EXPECT_TRUE(logon.checkOptionAccess());
  EXPECT_TRUE(state.loggedOn);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(users.currentUser.name.str(), "ALICE");  // not CAROL, who has the same password
  EXPECT_EQ(slotBytes(), userRecordBytes("ALICE", "SECRET", 50));
  EXPECT_EQ(userLine(), "CurrentUser> ALICE" + std::string(25, ' '));
  const ColourSet& c = kit.settings().colourSet(1);
  EXPECT_EQ(m.video.attr(2, 4), VideoKit::makeAttr(c.barFore, c.barBack));
  EXPECT_FALSE(kit.windows().isOpen(16));
}

// A failed logon does not keep the earlier user: ALICE is replaced by NoUser at level 10 in
// memory, in the slot and on the screen, as after a log off.
TEST_F(LogonTest, WrongPasswordLogsThePreviousUserOff) {
  loggedOnAs(userRecordBytes("ALICE", "SECRET", 50));
  m.input.type("nope");
  m.input.byte(13);
  logon.logon();
  EXPECT_FALSE(state.loggedOn);
  EXPECT_EQ(messages, std::vector<int>{14});
  EXPECT_EQ(users.currentUser.name.str(), "NoUser");
  EXPECT_EQ(users.currentUser.accLevel, 10);
  EXPECT_EQ(slotBytes(), userRecordBytes("NoUser", "", 10));
  EXPECT_EQ(userLine(), "CurrentUser> NoUser" + std::string(24, ' '));
}

TEST_F(LogonTest, UserFileWithTheSlotOnlyRecognisesNobody) {
  users_file(userRecordBytes("NoUser", "", 10));
  security(true);
  m.input.type("secret");
  m.input.byte(13);
  // No level is given here, yet with security on the function still needs a logon, so the failed
  // one refuses it.
  EXPECT_FALSE(logon.checkFunctionAccess("F2", std::nullopt));
  EXPECT_EQ(messages, std::vector<int>{14});  // and no further message for the refusal
}

TEST_F(LogonTest, LogOffMakesTheAnonymousUserCurrent) {
  loggedOnAs(userRecordBytes("ALICE", "SECRET", 50));
  logon.logOff();
  EXPECT_FALSE(state.loggedOn);
  EXPECT_EQ(slotBytes(), userRecordBytes("NoUser", "", 10));
  EXPECT_EQ(userLine(), "CurrentUser> NoUser" + std::string(24, ' '));
}

// The option count decides whether a box list is open under the logon window: with 2 there is one
// to close and restore, with 0 there is none.
TEST_F(LogonTest, F4AndF5DrawTheMenuAgainOnlyWhereTheyClosedABoxList) {
  for (int options : {2, 0}) {
    SCOPED_TRACE(options);
    tables.box(1).optionCount = static_cast<std::uint8_t>(options);
    page.draws = page.opens = page.redraws = 0;
    m.input.type("secret");
    m.input.byte(13);
    logon.logOnOverMenus();
    EXPECT_TRUE(state.loggedOn);
    logon.logOffOverMenus();
    EXPECT_FALSE(state.loggedOn);
    // One redraw comes from the logon and one from the log off. These two calls use redrawMenu
    // alone, while checkOptionAccess restores the page with drawMenuPage and openBoxList.
    EXPECT_EQ(page.redraws, options ? 2 : 0);
    EXPECT_EQ(page.draws + page.opens, 0);
    EXPECT_FALSE(kit.windows().isOpen(16));
  }
}

TEST_F(LogonTest, FunctionLevels) {
  security(true);
  loggedOnAs(userRecordBytes("ALICE", "SECRET", 50));
  // ALICE's level is 50, so 50 passes and 51 is refused. She is logged on already, so no password
  // is asked for.
  EXPECT_TRUE(logon.checkFunctionAccess("F2", 50));
  EXPECT_TRUE(logon.checkFunctionAccess("F2", std::nullopt));
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(logon.checkFunctionAccess("F2", 51));
  EXPECT_EQ(messages, std::vector<int>{12});
  EXPECT_TRUE(m.input.empty());
}

TEST_F(LogonTest, AccessCodeDotAsksNothing) {
  // A lone dot counts as no code: no key is queued here, and the check passes without reading one.
  option().accessCode = ".";
  EXPECT_TRUE(logon.checkOptionAccess());
  EXPECT_TRUE(messages.empty());
}

TEST_F(LogonTest, AccessCodeRightAndWrong) {
  option().accessCode = "ABC1";
  // The entry matches in any case, so abc1 opens ABC1. An empty entry is a wrong code like ABC2,
  // not a way to cancel without a message.
  for (auto [typed, allowed] : {std::pair{"abc1", true}, {"ABC2", false}, {"", false}}) {
    messages.clear();
    m.input.type(typed);
    m.input.byte(13);
    help.calls.clear();
    EXPECT_EQ(logon.checkOptionAccess(), allowed) << typed;
    EXPECT_EQ(state.runAllowed, allowed) << typed;
    EXPECT_EQ(messages, allowed ? std::vector<int>{} : std::vector<int>{13}) << typed;
    EXPECT_FALSE(kit.windows().isOpen(15));
    EXPECT_TRUE(m.input.empty());
  }
  EXPECT_FALSE(state.loggedOn);  // a code never changes the logon
}

TEST_F(LogonTest, AccessCodePromptShowsTheMarksWhileTyping) {
  option().accessCode = "ABC1";
  m.input.type("abc");
  // F1 after the third character makes the help recorder keep the screen in the middle of the
  // entry, when three marks must stand there and no letters.
  m.input.extended(scan::f1);
  m.input.byte(13);
  logon.checkOptionAccess();
  ASSERT_EQ(help.calls.size(), 1u);
  EXPECT_EQ(help.calls[0].key, "SEC01");
  EXPECT_NE(help.calls[0].screen.find("Enter Access Code> \u25A0\u25A0\u25A0"), std::string::npos);
  EXPECT_EQ(help.calls[0].screen.find("ABC"), std::string::npos);
}

// With no room to save the screen under the window, closing it restores
// nothing, so what the message finds on the prompt row is what the check left.
struct LogonWithoutMemoryTest : LogonTest {
  LogonWithoutMemoryTest() : LogonTest(64) {}
};

// The marks of the four typed characters would still be on the row after the window closes, so the
// check itself has to blank the 35 cells from column 22 before it tells 13.
TEST_F(LogonWithoutMemoryTest, PromptRowIsBlankBeforeTheResultMessage) {
  option().accessCode = "ABC1";
  m.input.type("abc2");
  m.input.byte(13);
  EXPECT_FALSE(logon.checkOptionAccess());
  ASSERT_EQ(messages, std::vector<int>{13});
  EXPECT_EQ(codeRowAtMessage[0], std::string(wipeWidth, ' '));
}

}  // namespace
}  // namespace qv
