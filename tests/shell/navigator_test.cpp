/*
 * Drives the menu navigator with scripted keys and mouse events and checks where it ends up. The
 * fixture writes one page of options, a user file and settings; a test then loads a location,
 * queues its input and runs the navigator, which returns a choice or stops when the script is used
 * up. What counts afterwards is the shared location, the open windows, the messages and the
 * screen, often compared cell for cell with an earlier picture. Parameterised groups cover moving,
 * guarded functions, page changes, jumps and the page selection, and single tests cover help, the
 * command shell, time and logon.
 */
#include "shell/navigator.h"

#include <gtest/gtest.h>

#include "shell/menu_rig.h"
#include "support/menu_fixture.h"
#include "text/text_helpers.h"

namespace qv::testing {
namespace {

using C = ColourSet;

struct NavigatorTest : ::testing::Test {
  // Has to stay ahead of the references below, which are bound to its parts during construction.
  MenuRig rig;
  Navigator& nav = rig.navigator;
  InputScript& in = rig.m.input;
  ScriptedVideo& video = rig.m.video;

  void SetUp() override {
    // Box 1 has five options, box 6 three; the others are empty.
    writeBoxFile(rig.dir(), 1, 1, {5, 0, 0, 0, 0, 3});
    // The records match the counts in the box file, and their texts name box and option so that a
    // highlighted line can be told from its neighbours.
    std::vector<OptionAt> options;
    for (int o = 1; o <= 5; ++o) options.push_back({1, o, "One " + std::to_string(o), ""});
    for (int o = 1; o <= 3; ++o) options.push_back({6, o, "Six " + std::to_string(o), ""});
    writeOptionFile(rig.dir(), 1, 1, options);
    rig.dir().write("QV.USR", userRecordBytes("NoUser", "", 10) + userRecordBytes("NoUser", "", 10) +
                                  userRecordBytes("ALICE", "SECRET", 46));
    SettingsTables& s = rig.kit.settings();
    // The page tests wrap at level 3, as the highest. Settings 4 to 7 become 44 to 47, the levels
    // the guarded functions ask for. They matter once switch 8 turns security on: a user of level
    // 46 then passes setting 6 and fails setting 7.
    s.setNumeric(3, 3);
    for (int n = 4; n <= 7; ++n) s.setNumeric(n, static_cast<std::int16_t>(40 + n));
    s.setSwitch(8, false);
    rig.state.loggedOn = true;
    rig.state.runAllowed = true;  // as every pass starts
  }

  // ALICE (level 46) in the current-user slot, as after an earlier logon.
  void aliceIsCurrent() {
    std::string bytes = rig.dir().read("QV.USR");
    // A user record has 187 bytes. The third one, from byte 374, is put in place of the first, the
    // slot of the current user, and the rest follows unchanged. The file must be written before it
    // is opened and read, or the old user would be loaded.
    rig.dir().write("QV.USR", bytes.substr(2 * 187, 187) + bytes.substr(187));
    rig.users.openUserFile();
    rig.users.readCurrentUser();
    rig.users.closeUserFile();
    rig.state.loggedOn = true;
  }
  // Row 4 lies under the open list of box 1, so this line can be read there only while that list
  // is closed.
  std::string userLine() const { return trim(video.text(2, 4, 43), ' '); }

  // The files a test needs must be on disk by now. A test may call this again to begin anew from
  // another location.
  void start(int level, int page, int box, int option) {
    rig.load(level, page, box, option);
    rig.showMenus();
  }
  // Each step waits for a fresh key: keys typed ahead are flushed.
  void press(std::uint8_t scanCode) {
    in.idle(1);
    in.extended(scanCode);
  }
  void key(char c) {
    in.idle(1);
    in.byte(static_cast<std::uint8_t>(c));
  }
  // The idle millisecond serves the same purpose as for a key: the event must come after the
  // flush.
  void click(int column, int row, MouseEvent::Kind kind = MouseEvent::Kind::leftButton) {
    in.idle(1);
    in.click(column, row, kind);
  }
  // The navigator goes on until the script is used up and it waits again.
  void runOut() { EXPECT_THROW(nav.runNavigator(), ScriptExhausted); }
  MenuLocation at() const { return rig.state.location; }
  std::string helpLine() const { return video.text(3, 25, 77); }
  std::string modeLabel() const { return video.text(71, 1, 10); }

  // The menu state: the page drawn, the current box open with its option highlighted.
  void expectMenuShown() {
    const MenuLocation l = at();
    // The twelve cells from column 58 hold level, page, box and option, for example "01 M1 B6 O03"
    // for box 6, option 3.
    EXPECT_EQ(video.text(58, 1, 12), padLeft(intToStr(l.level), '0', 2) + " M" + intToStr(l.page) + " B" +
                                         intToStr(l.box) + " O" + padLeft(intToStr(l.option), '0', 2));
    EXPECT_EQ(modeLabel(), "   MENU   ");
    EXPECT_EQ(helpLine(), "F1=HELP  F2=EDIT  F3=USER  F4/F5  F6=DOS  F7=JUMP  F8=TOOLS  F10=MENU  <ESC> ");
    const MenuBox& b = rig.tables.box(l.box);
    // The button of the current box is shown in the accent colours of colour set 4, whether or not
    // the box has options.
    EXPECT_EQ(rig.uniformAttr(b.buttonLeft, 2, 12), rig.attrOf(4, &C::accentFore, &C::accentBack));
    // An empty box has no list, so window 5 must be closed and there is no highlighted line to
    // look for.
    if (b.shownOptions() == 0) {
      EXPECT_FALSE(rig.kit.windows().isOpen(5));
      return;
    }
    EXPECT_TRUE(rig.kit.windows().isOpen(5));
    // Window 5 is shared by the boxes and moved to the place of the current one, so its left edge
    // tells whose list is open.
    EXPECT_EQ(rig.kit.windows().windowDef(5).left, b.listLeft);
    // Option n stands on row 3 + n, so option 3 is on row 6. The highlight covers the full 26
    // columns, with a space before the text and padding behind it.
    EXPECT_EQ(video.text(b.listLeft + 2, 3 + l.option, 26),
              padRight(" " + rig.tables.option(l.box, l.option).optionText.str(), ' ', 26));
    EXPECT_EQ(rig.uniformAttr(b.listLeft + 2, 3 + l.option, 26), rig.attrOf(5, &C::accentFore, &C::accentBack));
  }
};

// --- moving through boxes and options

struct MoveCase {
  // The name doubles as the suffix of the generated test name, so it has to be unique in its group
  // and made of letters, digits or underscores.
  const char* name;
  MenuLocation from;
  // Queues the input and does not run anything; the navigator starts after it returns.
  std::function<void(NavigatorTest&)> events;
  MenuLocation to;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class Moves : public NavigatorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, EndOnTheExpectedBoxAndOption) {
  const MoveCase& c = GetParam();
  start(c.from.level, c.from.page, c.from.box, c.from.option);
  c.events(*this);
  runOut();
  EXPECT_EQ(at(), c.to);
  expectMenuShown();
}

// Entering another box lands on its option 1, or on option 1 of an empty box too. Characters stand
// for the extended keys with the same code, without regard to case: H is 48h, the code of Up, and
// K is 4Bh, the code of Left.
INSTANTIATE_TEST_SUITE_P(
    Events, Moves,
    ::testing::Values(
        MoveCase{"RightFromBoxSixGoesToBoxOneOptionOne", {1, 1, 6, 3}, [](NavigatorTest& nt) { nt.press(scan::right); }, {1, 1, 1, 1}},
        MoveCase{"LeftFromBoxOneGoesToBoxSix", {1, 1, 1, 4}, [](NavigatorTest& nt) { nt.press(scan::left); }, {1, 1, 6, 1}},
        MoveCase{"RightIntoAnEmptyBox", {1, 1, 1, 4}, [](NavigatorTest& nt) { nt.press(scan::right); }, {1, 1, 2, 1}},
        MoveCase{"UpFromTheFirstOptionWrapsToTheLast", {1, 1, 1, 1}, [](NavigatorTest& nt) { nt.press(scan::up); }, {1, 1, 1, 5}},
        MoveCase{"DownFromTheLastWrapsToTheFirst", {1, 1, 1, 5}, [](NavigatorTest& nt) { nt.press(scan::down); }, {1, 1, 1, 1}},
        MoveCase{"UpAndDownInAnEmptyBoxDoNothing", {1, 1, 3, 1},
                 [](NavigatorTest& nt) {
                   nt.press(scan::up);
                   nt.press(scan::down);
                 },
                 {1, 1, 3, 1}},
        MoveCase{"SmallHActsAsUp", {1, 1, 1, 1}, [](NavigatorTest& nt) { nt.key('h'); }, {1, 1, 1, 5}},
        MoveCase{"CapitalKActsAsLeft", {1, 1, 1, 2}, [](NavigatorTest& nt) { nt.key('K'); }, {1, 1, 6, 1}},
        MoveCase{"TheWheelUpIsUp", {1, 1, 1, 1}, [](NavigatorTest& nt) { nt.click(40, 13, MouseEvent::Kind::wheelUp); }, {1, 1, 1, 5}},
        MoveCase{"TheWheelDownIsDown", {1, 1, 1, 1}, [](NavigatorTest& nt) { nt.click(70, 2, MouseEvent::Kind::wheelDown); }, {1, 1, 1, 2}},
        // A click: box 1's list lies in (2, 3) - (32, 10), its lines at columns 4 to 29; the buttons 12 apart on row 2.
        MoveCase{"AClickOnBoxSixsButtonOpensBoxSix", {1, 1, 1, 3}, [](NavigatorTest& nt) { nt.click(62, 2); }, {1, 1, 6, 1}},
        MoveCase{"AClickOnAnEmptyBoxsButtonOpensIt", {1, 1, 1, 3}, [](NavigatorTest& nt) { nt.click(25, 2); }, {1, 1, 2, 1}},
        MoveCase{"AClickOnTheOpenBoxsButtonDoesNothing", {1, 1, 1, 3}, [](NavigatorTest& nt) { nt.click(8, 2); }, {1, 1, 1, 3}},
        MoveCase{"AClickOnTheDesktopDoesNothing", {1, 1, 1, 3}, [](NavigatorTest& nt) { nt.click(60, 15); }, {1, 1, 1, 3}},
        MoveCase{"AClickOnTheListsFrameDoesNothing", {1, 1, 1, 3}, [](NavigatorTest& nt) { nt.click(3, 5); }, {1, 1, 1, 3}},
        MoveCase{"AClickUnderTheLastOptionDoesNothing", {1, 1, 1, 3}, [](NavigatorTest& nt) { nt.click(10, 9); }, {1, 1, 1, 3}},
        MoveCase{"AClickOnTheHelpLineDoesNothing", {1, 1, 1, 3}, [](NavigatorTest& nt) { nt.click(10, 25); }, {1, 1, 1, 3}},
        MoveCase{"ATypedCharacterWithTheCodeOfAClickLiesOnNothing", {1, 1, 1, 3},
                 [](NavigatorTest& nt) {
                   // The wheel moves from option 3 to 4 and leaves the mouse on option 1's cell.
                   // If the typed byte were then taken for a click there, option 1 would be picked
                   // and the navigator would return instead of waiting for more input.
                   nt.click(10, 4, MouseEvent::Kind::wheelDown);  // the cell of option 1, then a key
                   nt.key('\x85');
                 },
                 {1, 1, 1, 4}},
        MoveCase{"KeysTypedAheadAreDropped", {1, 1, 1, 1},
                 [](NavigatorTest& nt) {
                   // The first Down is awaited and moves to option 2. The next two are already
                   // queued at that moment, without an idle step before them, and are flushed.
                   nt.press(scan::down);
                   nt.in.extended(scan::down);
                   nt.in.extended(scan::down);
                 },
                 {1, 1, 1, 2}},
        MoveCase{"ARoundTrip", {1, 1, 1, 1},
                 [](NavigatorTest& nt) {
                   // Down twice reaches option 3, Left goes to box 6, option 1, Up wraps to its
                   // option 3, Right returns to box 1, option 1, and the last Down ends on option
                   // 2.
                   nt.press(scan::down);
                   nt.press(scan::down);
                   nt.press(scan::left);
                   nt.press(scan::up);
                   nt.press(scan::right);
                   nt.press(scan::down);
                 },
                 {1, 1, 1, 2}}),
    [](const ::testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

TEST_F(NavigatorTest, MovingShowsTheNewBoxAndRestoresWhatTheOldOneCovered) {
  // The start is on option 1 because coming back to a box selects that option; from another one
  // the pictures would differ.
  start(1, 1, 1, 1);
  const auto before = video.cells();
  press(scan::right);
  press(scan::left);
  runOut();
  EXPECT_EQ(video.cells(), before);
}

TEST_F(NavigatorTest, AnEmptyBoxLeavesRow23Blank) {
  start(1, 1, 2, 1);
  // Plants text in another colour on row 23, so the test shows that the navigator clears the row
  // and does not just find it blank.
  rig.kit.video().writeAt(1, 23, 0x4F, "left over");
  runOut();
  const C& one = rig.kit.windows().colourSetOfWindow(1);
  EXPECT_EQ(video.rowBytes(23), std::string(80, ' '));
  EXPECT_EQ(rig.uniformAttr(1, 23, 80), VideoKit::makeAttr(one.noticeFore, one.noticeBack));
}

TEST_F(NavigatorTest, UnusedKeysLeaveTheScreenAlone) {
  start(1, 1, 1, 2);
  const auto before = video.cells();
  for (std::uint8_t k : {scan::home, scan::end, scan::del}) press(k);
  // These characters match no key the menus use. Others would act, as h and K do in the moves
  // above.
  for (char c : std::string("xZ1 \t")) key(c);
  runOut();
  EXPECT_EQ(video.cells(), before);
  EXPECT_EQ(at(), (MenuLocation{1, 1, 1, 2}));
}

// --- choosing and leaving

TEST_F(NavigatorTest, EnterReturnsTheOptionNumberAfterItsAccessCheck) {
  start(1, 1, 6, 3);
  press(scan::down);  // wraps to option 1
  press(scan::up);    // and back to 3
  key('\r');
  // A choice is (box - 1) * 16 + option, so box 6, option 3 gives 5 * 16 + 3 = 83.
  EXPECT_EQ(nav.runNavigator(), 5 * 16 + 3);
  EXPECT_TRUE(rig.state.runAllowed);
  EXPECT_FALSE(rig.state.leaveRequested);
  EXPECT_FALSE(rig.kit.windows().isOpen(5));
  // The buttons are 12 columns apart from column 2, so box 6 starts at 62. Its button is back in
  // the normal colours once the choice is made.
  EXPECT_EQ(rig.uniformAttr(62, 2, 12), rig.attrOf(4, &C::bodyFore, &C::bodyBack));
}

TEST_F(NavigatorTest, AClickOnAnOptionLineMakesItCurrentAndPicksIt) {
  // The row of the click fixes the option: row 6 is option 3 and row 4 is option 1. Columns 4 and
  // 29 are the two ends of a line in box 1.
  struct Case {
    MenuLocation from;
    int column, row;
    std::int16_t choice;
  };
  for (const Case& c :
       {Case{{1, 1, 1, 1}, 4, 6, 3}, Case{{1, 1, 1, 5}, 29, 4, 1}, Case{{1, 1, 6, 1}, 50, 6, 5 * 16 + 3}}) {
    SCOPED_TRACE(c.choice);
    start(c.from.level, c.from.page, c.from.box, c.from.option);
    click(c.column, c.row);
    EXPECT_EQ(nav.runNavigator(), c.choice);
    // Reverses the numbering of choices: 83 gives 82 % 16 + 1 = 3.
    EXPECT_EQ(at().option, (c.choice - 1) % 16 + 1);
    // Index 10 of the location text is where the two option digits begin, so the line at the top
    // must have followed the click as well.
    EXPECT_EQ(video.text(58, 1, 12).substr(10), padLeft(intToStr(at().option), '0', 2));
    EXPECT_FALSE(rig.kit.windows().isOpen(5));
  }
}

TEST_F(NavigatorTest, AnOptionAboveTheUsersLevelIsStillTheChoiceButMayNotRun) {
  // The last value is the level the option asks for. The current user has 10, so 11 is just out of
  // reach, and the check applies although switch 8 is off.
  writeOptionFile(rig.dir(), 1, 1, {{1, 1, "Open", ""}, {1, 4, "Guarded", "", 11}});
  start(1, 1, 1, 1);
  click(12, 7);  // option 4's line
  EXPECT_EQ(nav.runNavigator(), 4);
  // The number is returned all the same, so the caller has to look at `runAllowed` before it runs
  // anything.
  EXPECT_FALSE(rig.state.runAllowed);
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"You Are NOT Authorized to Access This Operation!"});
}

TEST_F(NavigatorTest, WithSecurityOnNobodyLoggedOnMustLogOnBeforeAChoice) {
  rig.kit.settings().setSwitch(8, true);
  rig.state.loggedOn = false;
  start(1, 1, 1, 2);
  key('\r');
  in.type("\r");  // an empty password
  // The failed logon does not end the navigator. It goes back to the menus and waits, which is why
  // this run ends with the script.
  runOut();
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"PassWord NOT Recognized...        Access Denied!"});
  EXPECT_FALSE(rig.state.loggedOn);
  expectMenuShown();

  key('\r');
  // Small letters match the stored capitals. After the logon the choice that was asked for goes
  // through without a second Enter.
  in.type("secret\r");
  EXPECT_EQ(nav.runNavigator(), 2);
  EXPECT_TRUE(rig.state.loggedOn);
  EXPECT_TRUE(rig.state.runAllowed);
  EXPECT_EQ(userLine(), "CurrentUser> ALICE");
}

TEST_F(NavigatorTest, EscThenNoReturnsToTheSameBoxAndOption) {
  start(1, 1, 6, 2);
  std::string question;
  // The question is visible only while it waits for its answer, so it is copied at the first key
  // read with window 13 open.
  in.onKeyRead = [&] {
    if (question.empty() && rig.kit.windows().isOpen(13)) question = video.text(29, 19, 44);
  };
  key('\x1b');
  // The x is no answer and leaves the question standing; the N then returns to the menus.
  in.type("xN");
  runOut();
  EXPECT_EQ(trim(question, ' '), "Exit...   Are you SURE? (Y/N)");
  EXPECT_EQ(at(), (MenuLocation{1, 1, 6, 2}));
  EXPECT_FALSE(rig.state.leaveRequested);
  EXPECT_FALSE(rig.kit.windows().isOpen(13));
  expectMenuShown();
}

TEST_F(NavigatorTest, EscThenYesLeaves) {
  start(1, 1, 6, 2);
  key('\x1b');
  in.type("y");
  // Options are numbered from 1, so 0 cannot be mistaken for a choice. The request to leave is
  // told by the flag.
  EXPECT_EQ(nav.runNavigator(), 0);
  EXPECT_TRUE(rig.state.leaveRequested);
  EXPECT_FALSE(rig.kit.windows().isOpen(5));
  EXPECT_EQ(helpLine(), std::string(77, ' '));
}

TEST_F(NavigatorTest, TheRightButtonAsksToLeaveToo) {
  start(1, 1, 1, 1);
  click(10, 5, MouseEvent::Kind::rightButton);  // on option 2's line: the right button is Esc anywhere
  in.type("Y");
  EXPECT_EQ(nav.runNavigator(), 0);
  EXPECT_TRUE(rig.state.leaveRequested);
}

// --- guarded functions

struct GuardCase {
  const char* name;
  // Esc is a plain byte and not an extended key, so it needs a mark of its own here.
  std::uint8_t scanCode;  // 0 for Esc
  int setting;            // the numeric setting that holds the level required
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class GuardedFunctions : public NavigatorTest, public ::testing::WithParamInterface<GuardCase> {
 public:
  // ALICE has level 46; the function's own setting asks for `own`, the other guarded ones for `others`.
  void guardWith(int own, int others) {
    rig.kit.settings().setSwitch(8, true);
    aliceIsCurrent();
    for (int n : {6, 7})
      rig.kit.settings().setNumeric(n, static_cast<std::int16_t>(n == GetParam().setting ? own : others));
    start(1, 1, 1, 2);
    before = video.cells();
    if (GetParam().scanCode == 0)
      key('\x1b');
    else
      press(GetParam().scanCode);
    // Both outcomes end here: a refusal returns to the menus, and a function that went on waits
    // for input that does not come.
    EXPECT_THROW(nav.runNavigator(), ScriptExhausted);
  }
  // Taken after the menus are painted and before the key is handled, so the tests can tell whether
  // the screen changed.
  std::array<std::uint8_t, videoBytes> before{};
};

TEST_P(GuardedFunctions, ALevelBelowTheirSettingIsRefusedWithMessage12AndNothingMore) {
  guardWith(47, 46);
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"You Are NOT Authorized to Access This Operation!"});
  EXPECT_FALSE(rig.state.runAllowed);
  EXPECT_EQ(at(), (MenuLocation{1, 1, 1, 2}));
  EXPECT_TRUE(rig.m.programs.runs.empty());
  // These are the windows of the page selection, the question about leaving and the jump prompt.
  // None may be left open by a refusal.
  for (int w : {6, 13, 15}) EXPECT_FALSE(rig.kit.windows().isOpen(w)) << w;
  EXPECT_EQ(video.cells(), before);
}

TEST_P(GuardedFunctions, ALevelEqualToTheirSettingIsEnough) {
  guardWith(46, 47);
  EXPECT_TRUE(rig.shownMessages.empty());
  EXPECT_TRUE(rig.state.runAllowed);
  // It went on: something is on the screen, or the shell ran and put the screen back.
  EXPECT_TRUE(video.cells() != before || rig.m.programs.runs.size() == 1);
}

// The functions share two settings: those that change the page go by 6, the shell and leaving go
// by 7.
INSTANTIATE_TEST_SUITE_P(Guards, GuardedFunctions,
                         ::testing::Values(GuardCase{"Jump", scan::f7, 6}, GuardCase{"PageSelection", scan::f10, 6},
                                           GuardCase{"NextPage", scan::pgUp, 6},
                                           GuardCase{"PreviousPage", scan::pgDn, 6}, GuardCase{"DosShell", scan::f6, 7},
                                           GuardCase{"Leave", 0, 7}),
                         [](const ::testing::TestParamInfo<GuardCase>& p) { return std::string(p.param.name); });

// Each function says what its refusal leaves on row 25: the menu maker's
// refusal gives the help line back, the user records' leaves the row blank.
TEST_F(NavigatorTest, ARefusalLeavesRow25AsItsFunctionSays) {
  const std::string menuHelp = "F1=HELP  F2=EDIT  F3=USER  F4/F5  F6=DOS  F7=JUMP  F8=TOOLS  F10=MENU  <ESC> ";
  const struct {
    std::uint8_t scanCode;
    int setting;
    std::string row25;
  } cases[] = {{scan::f2, 4, menuHelp}, {scan::f3, 5, std::string(77, ' ')}};
  rig.kit.settings().setSwitch(8, true);
  aliceIsCurrent();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.scanCode));
    // One above the user's level of 46, so the function is refused. It is lowered to 40 again at
    // the end of the round.
    rig.kit.settings().setNumeric(c.setting, 47);
    // Messages collect over the whole test, so the second round would otherwise find the first
    // one's message too.
    rig.shownMessages.clear();
    start(1, 1, 1, 2);
    press(c.scanCode);
    runOut();
    EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"You Are NOT Authorized to Access This Operation!"});
    EXPECT_EQ(helpLine(), c.row25);
    EXPECT_EQ(modeLabel(), "   MENU   ");
    rig.kit.settings().setNumeric(c.setting, 40);
  }
}

TEST_F(NavigatorTest, ARefusedDosShellRedrawsTheMenuWithoutAStalePictureOfTheList) {
  // The setup leaves setting 7 at 47, which the user of level 46 does not reach, so F6 is refused
  // here without further settings.
  rig.kit.settings().setSwitch(8, true);
  aliceIsCurrent();
  start(1, 1, 1, 1);
  press(scan::f6);     // refused; the menu is drawn again all the same
  press(scan::right);  // box 2 is empty: box 1's list must be gone
  runOut();
  EXPECT_EQ(rig.shownMessages.size(), 1u);
  EXPECT_FALSE(rig.kit.windows().isOpen(5));
  EXPECT_EQ(video.text(4, 5, 3), "\xB0\xB0\xB0");  // the desktop pattern
}

TEST_F(NavigatorTest, WithSecurityOffEveryFunctionWorksForTheAnonymousUser) {
  // No user in the file reaches 99, so each of these functions would be refused if the levels were
  // looked at.
  for (int n = 4; n <= 7; ++n) rig.kit.settings().setNumeric(n, 99);
  start(1, 1, 1, 2);
  press(scan::pgUp);
  press(scan::pgDn);
  press(scan::f7);
  // The digits ask for level 01, page 1, box 2, option 03. Box 2 is empty, so the location ends on
  // option 1.
  in.type("011203\r");
  press(scan::f6);
  key('\x1b');
  in.type("Y");
  EXPECT_EQ(nav.runNavigator(), 0);
  EXPECT_TRUE(rig.shownMessages.empty());
  EXPECT_EQ(rig.m.programs.runs.size(), 1u);
  EXPECT_EQ(at(), (MenuLocation{1, 1, 2, 1}));
}

// --- pages and levels

struct PageCase {
  const char* name;
  MenuLocation from;
  std::uint8_t scanCode;
  MenuLocation to;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageMoves : public NavigatorTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageMoves, LoadAndShowTheNewPage) {
  const PageCase& c = GetParam();
  // Every page of three levels gets a title that names it, so the title line proves that the right
  // page was loaded and not just that the location changed.
  for (int level : {1, 2, 3}) {
    std::vector<std::string> titles;
    for (int p = 1; p <= 9; ++p) titles.push_back("Level " + std::to_string(level) + " page " + std::to_string(p));
    rig.writePages(level, titles);
  }
  // Box 3 of the target page gets options so that the final check also covers an open list on the
  // new page.
  writeBoxFile(rig.dir(), c.to.level, c.to.page, {0, 0, 4});
  start(c.from.level, c.from.page, c.from.box, c.from.option);
  press(c.scanCode);
  runOut();
  EXPECT_EQ(at(), c.to);
  EXPECT_EQ(trim(video.text(1, 1, 55), ' '),
            "Level " + std::to_string(c.to.level) + " page " + std::to_string(c.to.page));
  expectMenuShown();
}

// A change of page keeps the box and resets the option: from box 3, option 2 the next page opens
// at box 3, option 1.
INSTANTIATE_TEST_SUITE_P(
    Events, PageMoves,
    ::testing::Values(PageCase{"PgUpGoesToTheNextPage", {2, 4, 3, 2}, scan::pgUp, {2, 5, 3, 1}},
                      PageCase{"PgUpOnPageNineGoesToTheNextLevel", {2, 9, 3, 1}, scan::pgUp, {3, 1, 3, 1}},
                      PageCase{
                          "PgUpOnTheLastPageOfTheHighestLevelGoesToTheFirst", {3, 9, 3, 1}, scan::pgUp, {1, 1, 3, 1}},
                      PageCase{"PgDnGoesToThePreviousPage", {2, 5, 3, 1}, scan::pgDn, {2, 4, 3, 1}},
                      PageCase{"PgDnOnPageOneGoesToPageNineOfTheLevelBelow", {3, 1, 3, 1}, scan::pgDn, {2, 9, 3, 1}},
                      PageCase{"PgDnOnTheFirstPageGoesToTheHighestLevel", {1, 1, 3, 1}, scan::pgDn, {3, 9, 3, 1}}),
    [](const ::testing::TestParamInfo<PageCase>& p) { return std::string(p.param.name); });

TEST_F(NavigatorTest, PgUpBeyondTheLastLevelCreatesItsFilesAndShowsEmptyBoxes) {
  start(2, 9, 1, 1);
  press(scan::pgUp);
  runOut();
  EXPECT_EQ(at(), (MenuLocation{3, 1, 1, 1}));
  // The new files are written in full: nine page records of 70 bytes, six box records of 22, and 6
  // * 16 option records of 350.
  EXPECT_EQ(rig.dir().size("QV03.BOD"), 630);
  EXPECT_EQ(rig.dir().size("QV031.POD"), 132);
  EXPECT_EQ(rig.dir().size("QV031.MOD"), 33600);
  EXPECT_FALSE(rig.kit.windows().isOpen(5));
}

// --- the jump

struct JumpCase {
  const char* name;
  bool byLetter;  // "a" instead of F7
  std::string typed;
  MenuLocation to;
};
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class Jumps : public NavigatorTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jumps, GoWhereTheDigitsSay) {
  // Five options in box 2 make option 3 a valid target, while option 9 has to be brought back to
  // 5.
  writeBoxFile(rig.dir(), 2, 1, {0, 5});
  writeOptionFile(rig.dir(), 2, 1, {{2, 3, "Target", ""}});
  start(1, 1, 1, 2);
  std::string prompt, label;
  // The prompt and its mode label are gone once Enter is handled, so both are taken at the first
  // key read with window 15 open.
  in.onKeyRead = [&] {
    if (prompt.empty() && rig.kit.windows().isOpen(15)) {
      prompt = video.text(28, 22, 20);
      label = modeLabel();
    }
  };
  if (GetParam().byLetter)
    key('a');
  else
    press(scan::f7);
  in.type(GetParam().typed + "\r");
  runOut();
  EXPECT_EQ(prompt, "Jump to Menu Option>");
  EXPECT_EQ(label, "   JUMP   ");
  EXPECT_EQ(at(), GetParam().to);
  EXPECT_FALSE(rig.kit.windows().isOpen(15));
  expectMenuShown();
}

// The digits are level in two places, page, box, and option in two places: 021203 is level 2, page
// 1, box 2, option 3. Parts left out become 1, as in 99, but an empty entry keeps the whole
// location. The letter a works as F7 because A is 41h, the code of that key.
INSTANTIATE_TEST_SUITE_P(Texts, Jumps,
                         ::testing::Values(JumpCase{"SixDigits", false, "021203", {2, 1, 2, 3}},
                                           JumpCase{"LevelOnlyAboveTheHighest", false, "99", {99, 1, 1, 1}},
                                           JumpCase{"EmptyChangesNothing", false, "", {1, 1, 1, 2}},
                                           JumpCase{"OptionBeyondTheBoxIsMadeValid", false, "021209", {2, 1, 2, 5}},
                                           JumpCase{"SmallAOpensTheJump", true, "021203", {2, 1, 2, 3}}),
                         [](const ::testing::TestParamInfo<JumpCase>& p) { return std::string(p.param.name); });

TEST_F(NavigatorTest, AnEmptyJumpPutsTheScreenBack) {
  start(1, 1, 1, 2);
  const auto before = video.cells();
  press(scan::f7);
  in.type("\r");
  runOut();
  EXPECT_EQ(video.cells(), before);
}

// --- the page selection

struct SelectionCase {
  const char* name;
  MenuLocation from;
  std::function<void(NavigatorTest&)> keys;
  // The structure has no place for box and option, so the group checks just the level and the
  // page.
  int level, page;
};
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class Selections : public NavigatorTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Selections, EndOnTheExpectedLevelAndPage) {
  const SelectionCase& c = GetParam();
  start(c.from.level, c.from.page, c.from.box, c.from.option);
  press(scan::f10);
  c.keys(*this);
  runOut();
  EXPECT_EQ(at().level, c.level);
  EXPECT_EQ(at().page, c.page);
  EXPECT_FALSE(rig.kit.windows().isOpen(6));
  expectMenuShown();
}

// Inside the selection Up and Down stop at pages 1 and 9, unlike in a list of options, and PgUp
// and PgDn change the level while the page stays. A click on a button picks the page at once,
// without Enter.
INSTANTIATE_TEST_SUITE_P(
    Keys, Selections,
    ::testing::Values(
        SelectionCase{"DownTwiceAndEnter",
                      {1, 1, 1, 1},
                      [](NavigatorTest& nt) {
                        nt.press(scan::down);
                        nt.press(scan::down);
                        nt.key('\r');
                      },
                      1,
                      3},
        SelectionCase{"UpOnPageOneStays",
                      {1, 1, 1, 1},
                      [](NavigatorTest& nt) {
                        nt.press(scan::up);
                        nt.key('\r');
                      },
                      1,
                      1},
        SelectionCase{"DownOnPageNineStays",
                      {1, 9, 1, 1},
                      [](NavigatorTest& nt) {
                        nt.click(70, 5, MouseEvent::Kind::wheelDown);
                        nt.key('\r');
                      },
                      1,
                      9},
        // The page buttons lie 14 wide from column 65, page p on row 2p + 3.
        SelectionCase{
            "AClickOnPageThreesButtonPicksIt", {1, 1, 1, 1}, [](NavigatorTest& nt) { nt.click(78, 9); }, 1, 3},
        SelectionCase{
            "AClickOnTheCurrentPagesButtonPicksIt", {2, 6, 1, 1}, [](NavigatorTest& nt) { nt.click(65, 15); }, 2, 6},
        SelectionCase{"AClickBesideTheButtonsDoesNothing",
                      {1, 1, 1, 1},
                      [](NavigatorTest& nt) {
                        nt.click(64, 9);   // inside the column, left of page 3's button
                        nt.click(70, 10);  // under it, on its shadow
                        nt.click(20, 9);   // the page itself
                        nt.key('\r');
                      },
                      1,
                      1},
        SelectionCase{"PgUpBelowTheHighest",
                      {2, 4, 1, 1},
                      [](NavigatorTest& nt) {
                        nt.press(scan::pgUp);
                        nt.key('\r');
                      },
                      3,
                      4},
        SelectionCase{"PgUpOnTheHighestGoesTo99",
                      {3, 4, 1, 1},
                      [](NavigatorTest& nt) {
                        // Above the highest level, 3 here, there is one further step, to 99.
                        nt.press(scan::pgUp);
                        nt.key('\r');
                      },
                      99,
                      4},
        SelectionCase{"PgDnAboveTheHighestGoesToOne",
                      {50, 4, 1, 1},
                      [](NavigatorTest& nt) {
                        nt.press(scan::pgDn);
                        nt.key('\r');
                      },
                      1,
                      4},
        SelectionCase{"PgDnGoesDownALevel",
                      {3, 4, 1, 1},
                      [](NavigatorTest& nt) {
                        nt.press(scan::pgDn);
                        nt.key('\r');
                      },
                      2,
                      4},
        SelectionCase{"HomeGoesToLevelOne",
                      {3, 2, 1, 1},
                      [](NavigatorTest& nt) {
                        nt.press(scan::home);
                        nt.key('\r');
                      },
                      1,
                      2},
        SelectionCase{"EscRestoresWhereF10WasPressed",
                      {3, 2, 1, 1},
                      [](NavigatorTest& nt) {
                        // Page 2 becomes 3, the level goes to 99 and then to 1, and the page moves
                        // on to 4. Esc must undo all of it and return to level 3, page 2.
                        nt.press(scan::down);
                        nt.press(scan::pgUp);
                        nt.press(scan::home);
                        nt.press(scan::down);
                        nt.key('\x1b');
                      },
                      3,
                      2},
        SelectionCase{"RightButtonRestoresToo",
                      {2, 5, 1, 1},
                      [](NavigatorTest& nt) {
                        nt.press(scan::pgDn);
                        // The mouse is on the button of page 3, yet the right button acts as Esc
                        // and restores level 2, page 5 instead of picking.
                        nt.click(70, 9, MouseEvent::Kind::rightButton);
                      },
                      2,
                      5}),
    [](const ::testing::TestParamInfo<SelectionCase>& p) { return std::string(p.param.name); });

TEST_F(NavigatorTest, PageSelectionShowsTheColumnAndFollowsTheHighlight) {
  rig.writePages(1, {"First", "Second"}, {"Alpha", "Beta"});
  start(1, 1, 1, 3);
  std::vector<std::string> seen;
  // One entry for each byte read while the column is open: label, title, the buttons of pages 1
  // and 2 on rows 5 and 7, and the colour of the second button.
  in.onKeyRead = [&] {
    if (rig.kit.windows().isOpen(6))
      seen.push_back(modeLabel() + "|" + trim(video.text(1, 1, 55), ' ') + "|" + video.text(65, 5, 14) + "|" +
                     video.text(65, 7, 14) + "|" + std::to_string(video.attr(65, 7)));
  };
  press(scan::f10);
  press(scan::down);
  key('\r');
  EXPECT_THROW(nav.runNavigator(), ScriptExhausted);
  const C& seven = rig.kit.settings().colourSet(7);
  const std::string normal = std::to_string(VideoKit::makeAttr(seven.bodyFore, seven.bodyBack));
  const std::string highlighted = std::to_string(VideoKit::makeAttr(seven.accentFore, seven.accentBack));
  ASSERT_EQ(seen.size(), 3u);
  // Waiting for the first key, then (after Down) for Enter: each key is two byte reads.
  EXPECT_EQ(seen[0], "  SELECT  |First|    Alpha     |     Beta     |" + normal);
  EXPECT_EQ(seen[2], "  SELECT  |Second|    Alpha     |     Beta     |" + highlighted);
  EXPECT_EQ(helpLine(), "F1=HELP  F2=EDIT  F3=USER  F4/F5  F6=DOS  F7=JUMP  F8=TOOLS  F10=MENU  <ESC> ");
  EXPECT_EQ(at(), (MenuLocation{1, 2, 1, 1}));
}

// --- help

TEST_F(NavigatorTest, F1AndItsSemicolonShowTheMenusTopicUnderTheHelpLabel) {
  start(1, 1, 1, 2);
  press(scan::f1);
  // The semicolon is 3Bh, the code of F1, so both inputs must open the same topic.
  key(';');
  runOut();
  ASSERT_EQ(rig.help.calls.size(), 2u);
  for (const RecordingHelp::Call& call : rig.help.calls) {
    EXPECT_EQ(call.key, "SEL01");
    EXPECT_EQ(call.modeLabel, "   HELP   ");
    // The search starts before the final line feed and finds the one that ends row 24, so what
    // follows is row 25. It is blank while help is shown.
    EXPECT_EQ(call.screen.substr(call.screen.rfind('\n', call.screen.size() - 2) + 1), std::string(80, ' ') + "\n");
  }
  expectMenuShown();
}

TEST_F(NavigatorTest, F1InThePageSelectionShowsItsTopicAndThePageNumber) {
  rig.writePages(1, {"First", "Second"}, {"Alpha", "Beta"});
  start(1, 1, 1, 3);
  std::string afterHelp;
  in.onKeyRead = [&] {
    // The first key read after the help call shows whether the label and the help line of the
    // selection came back, before Enter closes it.
    if (!rig.help.calls.empty() && afterHelp.empty()) afterHelp = modeLabel() + "|" + helpLine();
  };
  press(scan::f10);
  press(scan::down);
  press(scan::f1);
  key('\r');
  runOut();
  ASSERT_EQ(rig.help.calls.size(), 1u);
  EXPECT_EQ(rig.help.calls[0].key, "SEL03");
  EXPECT_EQ(rig.help.calls[0].modeLabel, "   HELP   ");
  // Row 1 comes first in the picture, so index 67 is column 68. Down had moved to page 2 before
  // help was asked for.
  EXPECT_EQ(rig.help.calls[0].screen.substr(67, 3), " 2 ");
  EXPECT_EQ(afterHelp, "  SELECT  |" + padRight("F1=HELP  <ESC>", ' ', 77));
  EXPECT_EQ(at(), (MenuLocation{1, 2, 1, 1}));
}

// --- DOS shell, time, logon

TEST_F(NavigatorTest, DosShellRunsTheCommandProcessorAndPutsTheMenusBack) {
  start(1, 1, 6, 2);
  const auto before = video.cells();
  std::string banner;
  // The banner exists only while the program runs, so row 1 and the colour of its first cell are
  // read from inside the run.
  rig.m.programs.onRun = [&](const ScriptedPrograms::Run&) {
    banner = video.rowBytes(1) + std::to_string(video.attr(1, 1));
  };
  press(scan::f6);
  runOut();
  ASSERT_EQ(rig.m.programs.runs.size(), 1u);
  EXPECT_EQ(rig.m.programs.runs[0].path, rig.kit.settings().string(2));
  EXPECT_EQ(rig.m.programs.runs[0].commandTail, "");
  EXPECT_EQ(banner, padRight(" Type EXIT to Return to QUORVANTELLIS... ", ' ', 80) + std::to_string(0x61));
  EXPECT_EQ(video.cells(), before);
  EXPECT_FALSE(rig.kit.windows().isOpen(1));
}

TEST_F(NavigatorTest, ACommandProcessorThatCannotStartLeavesTheUserInTheMenus) {
  // The start of the program fails with this error. The menus must be usable again afterwards,
  // which the Down after F6 shows.
  rig.m.programs.result = dos::fileNotFound;
  start(1, 1, 1, 1);
  const auto before = video.cells();
  press(scan::f6);
  press(scan::down);
  runOut();
  EXPECT_FALSE(rig.kit.windows().isOpen(13));
  EXPECT_EQ(at(), (MenuLocation{1, 1, 1, 2}));
  // Back to option 1, where the first picture was taken, so that the two can be compared cell for
  // cell.
  press(scan::up);
  runOut();
  EXPECT_EQ(video.cells(), before);
}

TEST_F(NavigatorTest, TimeScreenComesAndGoesOnF9) {
  start(1, 1, 1, 2);
  const auto before = video.cells();
  std::string label;
  in.onKeyRead = [&] {
    if (rig.kit.windows().isOpen(12)) label = modeLabel();
  };
  press(scan::f9);
  // The second F9 is read by the time screen, which closes on it and gives the menu picture back.
  in.extended(scan::f9);
  runOut();
  EXPECT_EQ(label, "   TIME   ");
  EXPECT_EQ(video.cells(), before);
}

TEST_F(NavigatorTest, LogOnAndLogOffChangeTheUserAndPutTheBoxBack) {
  start(1, 1, 1, 2);
  const auto before = video.cells();
  std::string label;
  in.onKeyRead = [&] {
    if (rig.kit.windows().isOpen(16)) label = modeLabel();
  };
  press(scan::f4);
  // Mixed case is accepted for the password, as small letters are elsewhere.
  in.type("Secret\r");
  runOut();
  EXPECT_EQ(label, "  LogON   ");
  EXPECT_TRUE(rig.state.loggedOn);
  EXPECT_EQ(rig.users.currentUser.name.str(), "ALICE");
  EXPECT_FALSE(rig.kit.windows().isOpen(16));
  expectMenuShown();

  press(scan::f5);
  runOut();
  EXPECT_FALSE(rig.state.loggedOn);
  const auto after = video.cells();
  for (int r = 1; r <= 25; ++r) {
    if (r == 4) continue;  // the current-user line, under the list
    EXPECT_TRUE(std::equal(&before[(r - 1) * 160], &before[r * 160], &after[(r - 1) * 160])) << r;
  }
  // The list covers the user line and has to be closed before the name can be read.
  rig.display.closeBox();
  EXPECT_EQ(userLine(), "CurrentUser> NoUser");

  // A terminal without F5 (a VT220) logs off with "?", the character of its code.
  start(1, 1, 1, 2);
  press(scan::f4);
  in.type("Secret\r");
  key('?');
  runOut();
  EXPECT_FALSE(rig.state.loggedOn);
}

TEST_F(NavigatorTest, TheMouseStepIsFourColumnsInTheMenus) {
  // Sets a step other than the expected one, so the test fails if the navigator leaves the value
  // as it found it.
  rig.input.setMouseColumnStep(6);
  start(1, 1, 1, 1);
  runOut();
  EXPECT_EQ(rig.input.mouseColumnStep(), 4);
}

}  // namespace
}  // namespace qv::testing
