/*
 * Runs the menu maker's operations on a small page of menus with scripted keys and compares the
 * outcome in memory, in the data files and in the audit log. at() loads the page from the files
 * and sets the current option; make() queues the keys and then runs the maker, which works on that
 * option. Changes made directly in rig.tables must be saved before the next at(), which reads the
 * files again, while the paste buffers live on across it. A second session with tables of its own
 * stands in for another administrator, to show how saves of the same box are merged or turned
 * down. The last tests enter the maker from the menus with F2.
 */
#include "editor/menu_maker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "editor/editor_rig.h"
#include "support/menu_fixture.h"

namespace qv::testing {
namespace {

using Op = MenuMaker::Operation;
using Texts = std::vector<std::string>;

// Gives prefix1 to prefixN: named("A", 3) is A1, A2, A3.
Texts named(const std::string& prefix, int count) {
  Texts texts;
  for (int i = 1; i <= count; ++i) texts.push_back(prefix + std::to_string(i));
  return texts;
}

// Box 1 holds A1 to A5, box 2 B1 to B5, box 4 is full with D1 to D16; boxes 3,
// 5 and 6 are empty. Each option's command echoes its name.
struct MenuMakerTest : ::testing::Test {
  EditorRig rig;

  void SetUp() override {
    // Option counts of boxes 1 to 4 on level 1, page 1. They have to agree with the options
    // written below.
    writeBoxFile(rig.dir(), 1, 1, {5, 5, 0, 16});
    std::vector<OptionAt> options;
    // The first tuple is spelled out because it sets the element type for the braced ones after
    // it.
    for (const auto& [box, prefix, count] : {std::tuple{1, "A", 5}, {2, "B", 5}, {4, "D", 16}})
      for (int o = 1; o <= count; ++o) {
        const std::string name = prefix + std::to_string(o);
        options.push_back({box, o, name, "echo " + name});
      }
    writeOptionFile(rig.dir(), 1, 1, options);
    // Comes last, since it loads the files written above.
    at(1, 1);
  }

  // Reads the page again, so changes in the tables that were not saved are gone afterwards. The
  // cut and copy tests rely on the paste buffers outlasting this call.
  void at(int box, int option) {
    rig.load(1, 1, box, option);
    rig.showMenus();
  }
  // The maker with the operation picked from its pop-up; `then` lines up the
  // keys of what the operation asks.
  void make(int operation, const std::function<void()>& then = {}) {
    // The keys must be queued in the order the maker reads them: first the pop-up item, then the
    // answers, and only then does the maker run.
    rig.popupItem(operation);
    if (then) then();
    rig.menuMaker.runMenuMaker();
  }
  // Fills in the option screen, types one command line and ends the commands with an empty line;
  // the y then confirms. An empty text would leave the old option text standing.
  void newOption(const std::string& text, const std::string& command) {
    rig.passFields(text);
    rig.typeCommands({command});
    rig.key('y');
  }
  // Reads the page into fresh tables and compares them with those in memory byte for byte, so a
  // table changed but not written fails here.
  void expectSaved() { EXPECT_TRUE(EditorRig::sameRecords(rig.fromFiles(), rig.tables)); }
  // Two rules hold for a box after an edit: its list ends at listTop + optionCount + 2, and the
  // options past the count have no text. With 4 options left of 5, the bottom moves up one row and
  // option 5 must be empty.
  void expectBoxConsistent(int box) {
    const MenuBox& b = rig.tables.box(box);
    EXPECT_EQ(b.listBottom, b.listTop + b.optionCount + 2);
    for (int o = b.optionCount + 1; o <= 16; ++o) EXPECT_TRUE(rig.tables.option(box, o).optionText.empty()) << o;
  }
};

// --- one option moved, added or taken out

struct OptionCase {
  const char* name;
  int box, option;
  int operation;
  // Queues the answers the operation asks for; null where it asks nothing. It takes the fixture
  // because the cases are built before a test object exists.
  std::function<void(MenuMakerTest&)> keys;
  Texts expected;
  // The current option once the maker is done, which need not be the one it started on.
  int optionAfter;
  std::string recorded;  // the audit record's line, without "menu-saved user=NoUser at="
};
// Lets a failing test print the case's name; without it GoogleTest would dump the bytes of the
// struct.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

// MenuMakerTest already derives from ::testing::Test, so the parameter comes in through the
// interface class; TestWithParam would bring a second Test base.
class OptionOperations : public MenuMakerTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionOperations, ChangeTheBoxAndSaveItAtOnce) {
  const OptionCase& c = GetParam();
  at(c.box, c.option);
  make(c.operation, [&] {
    // Calling an empty std::function throws, and the cases without questions have one.
    if (c.keys) c.keys(*this);
  });
  EXPECT_EQ(rig.optionTexts(c.box), c.expected);
  EXPECT_EQ(rig.state.location.option, c.optionAfter);
  expectBoxConsistent(c.box);
  expectSaved();
  EXPECT_FALSE(rig.kit.windows().isOpen(window::optionEditor));
  // The whole log is compared, so one operation may leave one record at most, and an empty
  // `recorded` demands that nothing was logged.
  EXPECT_EQ(rig.m.audit.text(), c.recorded.empty() ? "" : "menu-saved user=NoUser at=" + c.recorded + "\n");
}

const auto typedNew = [](MenuMakerTest& t) { t.newOption("New", "echo new"); };
const auto yes = [](MenuMakerTest& t) { t.rig.key('y'); };

// The place in a record is level, page, box and option: 011106 is level 01, page 1, box 1, option
// 06. An added option is recorded where it ends up, a deleted or cut one where it stood and with
// its old text. After a delete the current option is 1, whichever was taken out. The full-box
// cases queue no answers, because the maker stops at 16 options before it asks for a new one.
INSTANTIATE_TEST_SUITE_P(Maker, OptionOperations,
                         ::testing::Values(OptionCase{"AddPutsTheNewOptionLast",
                                                      1,
                                                      2,
                                                      Op::addOption,
                                                      typedNew,
                                                      {"A1", "A2", "A3", "A4", "A5", "New"},
                                                      6,
                                                      "011106 operation=add-option text=New"},
                                           OptionCase{"InsertAtThreeOfFiveMovesThreeToFiveDown",
                                                      1,
                                                      3,
                                                      Op::insertOption,
                                                      typedNew,
                                                      {"A1", "A2", "New", "A3", "A4", "A5"},
                                                      3,
                                                      "011103 operation=insert-option text=New"},
                                           OptionCase{"InsertIntoAnEmptyBox",
                                                      3,
                                                      1,
                                                      Op::insertOption,
                                                      typedNew,
                                                      {"New"},
                                                      1,
                                                      "011301 operation=insert-option text=New"},
                                           OptionCase{"EditChangesTheOptionInPlace",
                                                      1,
                                                      4,
                                                      Op::editOption,
                                                      [](MenuMakerTest& test) { test.newOption("Four", "echo four"); },
                                                      {"A1", "A2", "A3", "Four", "A5"},
                                                      4,
                                                      "011104 operation=edit-option text=Four"},
                                           OptionCase{"DeleteTwoOfFiveMovesTheRestUp",
                                                      1,
                                                      2,
                                                      Op::deleteOption,
                                                      yes,
                                                      {"A1", "A3", "A4", "A5"},
                                                      1,
                                                      "011102 operation=delete-option text=A2"},
                                           OptionCase{"DeleteTheLast",
                                                      1,
                                                      5,
                                                      Op::deleteOption,
                                                      yes,
                                                      {"A1", "A2", "A3", "A4"},
                                                      1,
                                                      "011105 operation=delete-option text=A5"},
                                           OptionCase{"CutTakesTheOptionOut",
                                                      2,
                                                      1,
                                                      Op::cutOption,
                                                      nullptr,
                                                      {"B2", "B3", "B4", "B5"},
                                                      1,
                                                      "011201 operation=cut-option text=B1"},
                                           OptionCase{"AddToAFullBoxDoesNothing", 4, 3, Op::addOption, nullptr,
                                                      named("D", 16), 3, ""},
                                           OptionCase{"InsertIntoAFullBoxDoesNothing", 4, 3, Op::insertOption, nullptr,
                                                      named("D", 16), 3, ""}),
                         [](const ::testing::TestParamInfo<OptionCase>& p) { return std::string(p.param.name); });

TEST_F(MenuMakerTest, TheNewOptionCarriesWhatWasTyped) {
  at(1, 3);
  make(Op::insertOption, [&] { newOption("New", "echo new"); });
  // The typed line is stored with a closing FEh byte; the moved option below keeps its command
  // just as the fixture wrote it.
  EXPECT_EQ(rig.tables.option(1, 3).commandString.str(), "echo new\xFE");
  EXPECT_EQ(rig.tables.option(1, 4).commandString.str(), "echo A3");
}

struct DeleteCase {
  const char* name;
  int operation;
};
class DeleteQuestions : public MenuMakerTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteQuestions, NoLeavesTheBoxAndItsFilesAsTheyWere) {
  at(1, 2);
  // Taken after at() and before the maker runs, so that any byte written by the refused operation
  // shows.
  const std::string before = rig.dataFiles();
  make(GetParam().operation, [&] { rig.key('n'); });
  EXPECT_EQ(rig.dataFiles(), before);
  EXPECT_EQ(rig.m.audit.text(), "");
  EXPECT_EQ(rig.optionTexts(1), named("A", 5));
  // showMenus() had opened this window; the maker takes the lists down and leaves bringing them
  // back to its caller.
  EXPECT_FALSE(rig.kit.windows().isOpen(rig.tables.box(1).listWindow));
}

INSTANTIATE_TEST_SUITE_P(Maker, DeleteQuestions,
                         ::testing::Values(DeleteCase{"Option", Op::deleteOption}, DeleteCase{"Box", Op::deleteBox}),
                         [](const ::testing::TestParamInfo<DeleteCase>& p) { return std::string(p.param.name); });

// --- the paste buffers

TEST_F(MenuMakerTest, CutInOneBoxPastedIntoAnotherAtOptionFour) {
  at(1, 1);
  make(Op::cutOption);
  at(2, 4);
  make(Op::pasteOption);
  EXPECT_EQ(rig.optionTexts(1), (Texts{"A2", "A3", "A4", "A5"}));
  // A paste inserts at the current option: A1 becomes number 4, B4 and B5 move down.
  EXPECT_EQ(rig.optionTexts(2), (Texts{"B1", "B2", "B3", "A1", "B4", "B5"}));
  EXPECT_EQ(rig.tables.option(2, 4).commandString.str(), "echo A1");
  expectBoxConsistent(2);
  expectSaved();
  // The buffer keeps the option for more pastes.
  at(3, 1);
  // Box 3 is empty, so the same option becomes its first.
  make(Op::pasteOption);
  EXPECT_EQ(rig.optionTexts(3), (Texts{"A1"}));
}

TEST_F(MenuMakerTest, ACopiedBoxPastedElsewhereBringsAllSixteenOptionsPadTextAndCount) {
  rig.tables.box(1).padText = "Tools";
  rig.tables.option(1, 9).optionText = "Left over";  // beyond the count: copied all the same
  // Both files are saved by hand because the following at() loads them again and would drop the
  // pad text and option 9.
  ASSERT_EQ(rig.files.saveBoxes(1, 1), dos::ok);
  ASSERT_EQ(rig.files.saveBoxOptions(1, 1, 1), dos::ok);
  at(1, 2);
  make(Op::copyBox);
  at(3, 1);
  make(Op::pasteBox);
  for (int o = 1; o <= 16; ++o)
    EXPECT_EQ(std::memcmp(&rig.tables.option(3, o), &rig.tables.option(1, o), sizeof(MenuOption)), 0) << o;
  EXPECT_EQ(rig.tables.box(3).padText.str(), "Tools");
  EXPECT_EQ(rig.tables.box(3).optionCount, 5);
  // The bottom row has to follow the pasted count, as box 3 was empty before.
  // expectBoxConsistent() would not do here: option 9 has text although the count is 5.
  EXPECT_EQ(rig.tables.box(3).listBottom, 10);
  EXPECT_EQ(rig.optionTexts(1), named("A", 5));
  expectSaved();
}

TEST_F(MenuMakerTest, ACutBoxIsEmptyAndComesBackWherePasted) {
  rig.tables.box(2).padText = "Second";
  ASSERT_EQ(rig.files.saveBoxes(1, 1), dos::ok);
  at(2, 3);
  make(Op::cutBox);
  EXPECT_EQ(rig.tables.box(2).optionCount, 0);
  EXPECT_TRUE(rig.tables.box(2).padText.empty());
  // The maker started on option 3, which is gone with the box.
  EXPECT_EQ(rig.state.location.option, 1);
  expectBoxConsistent(2);
  expectSaved();
  at(6, 1);
  make(Op::pasteBox);
  EXPECT_EQ(rig.optionTexts(6), named("B", 5));
  EXPECT_EQ(rig.tables.box(6).padText.str(), "Second");
  expectSaved();
  // The cut record carries the pad text the box had before it was emptied, and the place the maker
  // was started on.
  EXPECT_EQ(rig.m.audit.text(),
            "menu-saved user=NoUser at=011203 operation=cut-box pad=Second\n"
            "menu-saved user=NoUser at=011601 operation=paste-box pad=Second\n");
}

TEST_F(MenuMakerTest, DeletingTheBoxEmptiesItOnYes) {
  at(1, 4);
  // The y answers the question that DeleteQuestions answers with n.
  make(Op::deleteBox, [&] { rig.key('y'); });
  EXPECT_EQ(rig.tables.box(1).optionCount, 0);
  EXPECT_EQ(rig.state.location.option, 1);
  expectBoxConsistent(1);
  expectSaved();
}

TEST_F(MenuMakerTest, PasteIntoAFullBoxChangesNothing) {
  at(1, 1);
  make(Op::copyOption);
  at(4, 5);
  // Read only after the copy, because a copy saves the page as well.
  const std::string before = rig.dataFiles();
  make(Op::pasteOption);
  EXPECT_EQ(rig.optionTexts(4), named("D", 16));
  EXPECT_EQ(rig.dataFiles(), before);
}

struct RefusalCase {
  const char* name;
  int box;
  int operation;
  const char* message;
};
class Refusals : public MenuMakerTest, public ::testing::WithParamInterface<RefusalCase> {};

// A test gets a fresh rig, so both paste buffers are empty here without any preparation.
TEST_P(Refusals, SayWhyAndChangeNothing) {
  at(GetParam().box, 1);
  const std::string before = rig.dataFiles();
  make(GetParam().operation);
  EXPECT_EQ(rig.shownMessages, (std::vector<std::string>{GetParam().message}));
  EXPECT_EQ(rig.dataFiles(), before);
}

INSTANTIATE_TEST_SUITE_P(Maker, Refusals,
                         ::testing::Values(RefusalCase{"PasteOptionWithNothingCopied", 1, Op::pasteOption,
                                                       "Menu Option Paste Buffer is Empty!"},
                                           RefusalCase{"PasteBoxWithNothingCopied", 1, Op::pasteBox,
                                                       "Menu Box Paste Buffer is Empty!"},
                                           RefusalCase{"EditInAnEmptyBox", 3, Op::editOption,
                                                       "This Menu Box is Empty...  No Option Exists to Edit!"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

// The option buffer is also where an include reads the option it takes in.
TEST_F(MenuMakerTest, AnIncludeAfterACopyFillsTheBufferThatIsPasted) {
  // Replaces the fixture's page: option 2 of box 1 includes 011203, which is option 3 of box 2,
  // the one named Included.
  writeOptionFile(rig.dir(), 1, 1, {{1, 1, "A1", "echo A1"}, {1, 2, "Includer", "[I] 011203"}, {2, 3, "Included", ""}});
  writeBoxFile(rig.dir(), 1, 1, {2, 3});
  at(1, 1);
  make(Op::copyOption);
  at(1, 2);
  // Runs the include on the current option; reading the included option overwrites the A1 that was
  // copied before.
  const TranslationOutcome outcome = rig.interpreter.translateCommandString();
  ASSERT_FALSE(outcome.batchHasContent);  // the run goes on
  at(1, 1);
  make(Op::pasteOption);
  // Included, not A1, is inserted at option 1, which shows that the copy was replaced in the
  // shared buffer.
  EXPECT_EQ(rig.optionTexts(1), (Texts{"Included", "A1", "Includer"}));
}

TEST_F(MenuMakerTest, AFailedSaveIsShownAndTheTablesStayForTheNextSave) {
  at(1, 2);
  const std::string boxesBefore = rig.dir().read("QV011.POD");
  // Makes one write fail; the later save goes through.
  rig.m.disk.failNext(ScriptedDisk::Operation::write, dos::diskWriteError);
  make(Op::addOption, [&] { newOption("New", "echo new"); });
  EXPECT_EQ(rig.shownMessages, (std::vector<std::string>{"File WRITE Error Occurred."}));
  // The new option stays in memory though the box file is unchanged. There must be no at() before
  // the next operation, since loading would lose it.
  EXPECT_EQ(rig.optionTexts(1), (Texts{"A1", "A2", "A3", "A4", "A5", "New"}));
  EXPECT_EQ(rig.dir().read("QV011.POD"), boxesBefore);
  // Any later change writes them all; only a save that was written is on record.
  make(Op::copyOption);
  expectSaved();
  EXPECT_EQ(rig.fromFiles().box(1).optionCount, 6);
  // The current option is still the added one, number 6, so the copy is recorded there. The failed
  // add has left no record.
  EXPECT_EQ(rig.m.audit.text(), "menu-saved user=NoUser at=011106 operation=copy-option text=New\n");
}

// --- two sessions editing one box

// Another administrator's session on the same data directory: it loads the
// page when made and saves its maker's changes of box 1 as the maker does.
struct OtherSession {
  // Loads the page once. A test must create this object before the maker's changes if both
  // sessions are to start from the same state.
  explicit OtherSession(Disk& disk) : files(disk, tables, [](int) {}) {
    MenuLocation location{1, 1, 1, 1};
    files.loadLocation(location);
  }
  // Appends behind the last option this session knows of and moves the count and the bottom row
  // together, as expectBoxConsistent() demands, before saving.
  void add(const std::string& text) {
    MenuBox& box = tables.box(1);
    tables.option(1, box.optionCount + 1).optionText = text;
    ++box.optionCount;
    ++box.listBottom;
    ASSERT_EQ(files.saveEdits(1, 1, 1), dos::ok);
  }
  void change(int option, const std::string& text) {
    tables.option(1, option).optionText = text;
    ASSERT_EQ(files.saveEdits(1, 1, 1), dos::ok);
  }
  // Must stay declared before `files`, which is constructed with a reference to it; members are
  // initialized in the order of declaration.
  MenuTables tables;
  MenuFiles files;
};

// Both add to the box they loaded with five options, each many times, one
// after the other: every option of either stands in the box, in the order saved.
TEST_F(MenuMakerTest, AddsOfTwoSessionsToOneBoxAreAllKept) {
  OtherSession other(rig.m.disk);
  at(1, 1);
  Texts expected = named("A", 5);
  for (int i = 1; i <= 5; ++i) {
    other.add("THEIRS " + std::to_string(i));
    make(Op::addOption, [&] { newOption("OURS " + std::to_string(i), "echo ours"); });
    expected.push_back("THEIRS " + std::to_string(i));
    expected.push_back("OURS " + std::to_string(i));
    // In round 1 theirs becomes option 6 and ours 7 = 5 + 2 × 1; after round 5 ours is 15, which
    // leaves one place in the box.
    EXPECT_EQ(rig.state.location.option, 5 + 2 * i);  // on the option just added
  }
  EXPECT_EQ(rig.optionTexts(1), expected);
  EXPECT_TRUE(rig.shownMessages.empty());
  expectBoxConsistent(1);
  expectSaved();
  // A box that the other filled meanwhile takes no more: ours waits in the paste buffer.
  other.add("FULL");
  // Ours still counts 15 options and aims at number 16, which FULL has just taken in the file.
  make(Op::addOption, [&] { newOption("NO ROOM", "echo none"); });
  EXPECT_EQ(rig.tables.box(1).optionCount, 16);
  EXPECT_EQ(rig.shownMessages, (std::vector<std::string>{"Box 1, Option 16 Was Changed Meanwhile...  NOT Saved!"}));
  EXPECT_EQ(rig.tables.optionBuffer.optionText.str(), "NO ROOM");
}

// Both change the same option: the one that saves second writes nothing of
// it, is told which option, sees the box as the file holds it, and finds what
// was typed in the option paste buffer. A change of another option of the
// box goes in beside theirs.
TEST_F(MenuMakerTest, AChangeOfAnOptionTheOtherSessionChangedTooIsKeptForPasting) {
  OtherSession other(rig.m.disk);
  // Loads before the other session's changes, so the maker edits an option 2 that is already out
  // of date in the file.
  at(1, 2);
  other.change(2, "THEIRS");
  other.change(4, "ALSO THEIRS");
  make(Op::editOption, [&] { newOption("OURS", "echo ours"); });
  EXPECT_EQ(rig.shownMessages, (std::vector<std::string>{"Box 1, Option 2 Was Changed Meanwhile...  NOT Saved!"}));
  EXPECT_EQ(rig.optionTexts(1), (Texts{"A1", "THEIRS", "A3", "ALSO THEIRS", "A5"}));
  // After the refusal the tables match the file again, theirs included, so a later save cannot
  // bring back the old texts.
  expectSaved();
  EXPECT_EQ(rig.tables.optionBuffer.optionText.str(), "OURS");
  make(Op::pasteOption);
  // The paste inserts rather than replaces: OURS becomes option 2 and THEIRS moves to 3, so
  // neither text is lost.
  EXPECT_EQ(rig.optionTexts(1), (Texts{"A1", "OURS", "THEIRS", "A3", "ALSO THEIRS", "A5"}));

  rig.shownMessages.clear();
  at(1, 3);
  // Changed after at(), so the maker's tables still hold the old option 1 when it saves option 3.
  // Writing the box back whole would undo FIRST.
  other.change(1, "FIRST");
  make(Op::editOption, [&] { newOption("THIRD", "echo third"); });
  EXPECT_TRUE(rig.shownMessages.empty());
  EXPECT_EQ(rig.fromFiles().option(1, 1).optionText.str(), "FIRST");
  EXPECT_EQ(rig.fromFiles().option(1, 3).optionText.str(), "THIRD");
}

// --- on F2 in the menus

TEST_F(MenuMakerTest, F2OpensTheMakerUnderItsModeLabelAndTheMenusComeBack) {
  rig.kit.settings().setSwitch(8, false);  // no security: nobody has to log on
  std::string seen;
  // The screen can only be looked at while the maker waits for a key. The check for an empty
  // `seen` keeps the first picture and not a later one.
  rig.m.input.onKeyRead = [&] {
    // The pop-up's window, from the internal menu file.
    if (seen.empty() && rig.kit.windows().isOpen(9))
      seen = rig.text(71, 1, 10) + "|" + trim(rig.text(3, 25, 77), ' ') + "|" + trim(rig.text(57, 7, 20), ' ');
  };
  rig.press(scan::f2);
  rig.key('\x1b');
  // The navigator goes on reading keys after Esc has closed the maker; running out of script is
  // the expected end of the test.
  EXPECT_THROW(rig.navigator.runNavigator(), ScriptExhausted);
  EXPECT_EQ(seen, "   EDIT   |F1=HELP  <ESC>|Add Option");
  // The mode label is back to the menus' once the maker has returned.
  EXPECT_EQ(rig.text(71, 1, 10), "   MENU   ");
  EXPECT_TRUE(rig.kit.windows().isOpen(rig.tables.box(1).listWindow));
}

TEST_F(MenuMakerTest, F2NeedsTheEditorsLevel) {
  rig.dir().write("QV.USR", userRecordBytes("NoUser", "", 10) + userRecordBytes("LOW", "LOW", 10) +
                                userRecordBytes("LOW", "LOW", 10));
  // The log-on is bypassed: the current user is read straight from the file, which is opened and
  // closed around it, and loggedOn is set by hand.
  rig.users.openUserFile();
  rig.users.readCurrentUser();
  rig.users.closeUserFile();
  rig.state.loggedOn = true;
  rig.kit.settings().setSwitch(8, true);
  // The user's 10 lies below the 50 asked for here, so F2 is refused.
  rig.kit.settings().setNumeric(4, 50);
  rig.press(scan::f2);
  EXPECT_THROW(rig.navigator.runNavigator(), ScriptExhausted);
  EXPECT_EQ(rig.shownMessages, (std::vector<std::string>{"You Are NOT Authorized to Access This Operation!"}));
  // The label never changed to EDIT for good: the menus are still in charge after the message.
  EXPECT_EQ(rig.text(71, 1, 10), "   MENU   ");
}

}  // namespace
}  // namespace qv::testing
