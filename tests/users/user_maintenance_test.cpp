#include "users/user_maintenance.h"

#include <gtest/gtest.h>

#include <optional>

#include "shell/menu_rig.h"
#include "support/menu_fixture.h"

namespace qv::testing {
namespace {

using C = ColourSet;

struct UserMaintenanceTest : ::testing::Test {
  // Has to stay the first member: the references below bind to parts of it, and members are
  // initialised in the order they are declared.
  MenuRig rig;
  InputScript& in = rig.m.input;
  UserFile& users = rig.users;
  UserMaintenance& maintenance = rig.userMaintenance;

  // The record screen from column 20 (code page 437): the label lines with the values in them.
  std::string recordRow(int row) const { return rig.text(20, row, 43); }

  // One entry per field, in the order they are typed: nullopt leaves the field
  // as it starts; a text replaces what it starts with.
  void typeRecord(const std::vector<std::optional<std::string>>& entries, char answer) {
    for (const auto& entry : entries) {
      if (entry) {
        // F8 empties the field first, so the result does not depend on what stood there.
        in.extended(scan::f8);
        in.type(*entry);
      }
      in.byte(key::enter);
    }
    // The answer to the question after the last field; 'n' sends the editor back to the first
    // field, so a second set of entries must then follow.
    in.type(std::string(1, answer));
  }
  // Twelve untouched fields. The tests set single ones by index: 0 Name, 1 Title, 2 Addr, 5 State,
  // 8 Ext, 10 PassWord, 11 AccLevel.
  static std::vector<std::optional<std::string>> keepAll() { return std::vector<std::optional<std::string>>(12); }
};

TEST_F(UserMaintenanceTest, RecordScreenShowsTheLabelsAndTheValuesInTheirColumns) {
  UserRecord& r = users.userBuffer;
  r.name = "ALICE SMITH";
  r.title = "CLERK";
  r.addr = "1 MAIN STREET";
  r.addr2 = "FLOOR 2";
  r.city = "SPRINGFIELD";
  r.state = "IL";
  r.zipCode = "62701";
  r.phone = "555-0100";
  r.ext = "12";
  r.employee = "E-7";
  r.passWord = "SECRET";
  r.accLevel = 5;
  maintenance.showRecordScreen();
  EXPECT_TRUE(rig.kit.windows().isOpen(16));
  const std::vector<std::string> expected = {
      "    Name> ALICE SMITH                      ",
      "   Title> CLERK                            ",
      "    Addr> 1 MAIN STREET                    ",
      "        > FLOOR 2                          ",
      "    City> SPRINGFIELD           State> IL  ",
      " ZipCode> 62701                            ",
      "   Phone> 555-0100      Ext> 12            ",
      "Employee> E-7                              ",
      "PassWord> \xFE\xFE\xFE\xFE\xFE\xFE AccLevel> 05              ",
  };
  for (int i = 0; i < 9; ++i) EXPECT_EQ(recordRow(9 + i), expected[static_cast<std::size_t>(i)]) << 9 + i;
  EXPECT_EQ(rig.uniformAttr(20, 9, 10), rig.attrOf(16, &C::bodyFore, &C::bodyBack));
  for (auto [column, row, width] : {std::tuple{30, 9, 11}, {59, 13, 2}, {49, 15, 2}, {30, 17, 6}, {47, 17, 2}})
    EXPECT_EQ(rig.uniformAttr(column, row, width), rig.attrOf(16, &C::accentFore, &C::bodyBack))
        << column << "," << row;

  // No password, nothing in its field.
  r.passWord = "";
  maintenance.showRecordScreen();
  EXPECT_EQ(recordRow(17), "PassWord>        AccLevel> 05              ");
}

TEST_F(UserMaintenanceTest, TypedTextIsStoredInUpperCaseAndALoneDotClearsAField) {
  UserRecord& r = users.userBuffer;
  r.name = "BOB";
  r.title = "CLERK";
  r.city = "york";  // as it stood in the file: what is not typed is not changed
  maintenance.showRecordScreen();
  auto entries = keepAll();
  entries[0] = "alice smith";
  entries[1] = ".";
  entries[2] = "a.";
  entries[5] = "il";
  typeRecord(entries, 'y');
  std::string helpLineWhileTyping;
  in.onKeyRead = [&] { helpLineWhileTyping = rig.text(3, 25, 19); };
  maintenance.editRecord();
  EXPECT_TRUE(in.empty());
  EXPECT_EQ(r.name.str(), "ALICE SMITH");
  EXPECT_EQ(r.title.str(), "");
  EXPECT_EQ(r.addr.str(), "A.");
  EXPECT_EQ(r.city.str(), "york");
  EXPECT_EQ(r.state.str(), "IL");
  EXPECT_EQ(helpLineWhileTyping, "F1=HELP  F8=CLR EOL");
  EXPECT_EQ(rig.text(3, 25, 16), "F1=HELP  <ESC>  ");  // the bars' again
  EXPECT_EQ(recordRow(9), "    Name> ALICE SMITH                      ");
}

TEST_F(UserMaintenanceTest, TheNameTakes28CharactersAndEveryFieldItsOwnWidth) {
  maintenance.showRecordScreen();
  auto entries = keepAll();
  entries[0] = std::string(30, 'n');
  entries[5] = "abc";     // State: 2
  entries[8] = "123456";  // Ext: 4
  typeRecord(entries, 'Y');
  maintenance.editRecord();
  EXPECT_EQ(users.userBuffer.name.str(), std::string(28, 'N'));
  EXPECT_EQ(users.userBuffer.state.str(), "AB");
  EXPECT_EQ(users.userBuffer.ext.str(), "1234");
}

TEST_F(UserMaintenanceTest, ThePasswordStartsEmptyAndIsNeverDrawn) {
  struct Case {
    std::optional<std::string> typed;
    std::string stored;
  } cases[] = {{std::nullopt, "SECRET"}, {".", ""}, {"new1", "NEW1"}};
  for (const Case& c : cases) {
    users.userBuffer.passWord = "SECRET";
    maintenance.showRecordScreen();
    auto entries = keepAll();
    entries[10] = c.typed;
    typeRecord(entries, 'y');
    maintenance.editRecord();
    EXPECT_EQ(users.userBuffer.passWord.str(), c.stored) << c.stored;
  }

  // While it is typed: a mark for each character, in a field that started blank.
  users.userBuffer.passWord = "SECRET";
  maintenance.showRecordScreen();
  for (int i = 0; i < 10; ++i) in.byte(key::enter);
  in.type("ab");
  in.extended(scan::f1);
  in.byte(key::enter);
  in.byte(key::enter);  // the level
  in.type("y");
  maintenance.editRecord();
  ASSERT_EQ(rig.help.calls.size(), 1u);
  EXPECT_EQ(rig.help.calls[0].key, "UPI11");
  const std::string& screen = rig.help.calls[0].screen;
  EXPECT_NE(screen.find("PassWord> \u25A0\u25A0    "), std::string::npos);
  EXPECT_EQ(screen.find("AB"), std::string::npos);
  EXPECT_EQ(screen.find("SECRET"), std::string::npos);
}

TEST_F(UserMaintenanceTest, TheLevelIsANumberOfTwoDigitsFrom0To99) {
  struct Case {
    std::optional<std::string> typed;
    int stored;
  } cases[] = {{std::nullopt, 46}, {"7", 7}, {"99", 99}, {"123", 12}, {"-5", 0}};
  for (const Case& c : cases) {
    users.userBuffer.accLevel = 46;
    users.userBuffer.passWord = "PW";
    maintenance.showRecordScreen();
    auto entries = keepAll();
    entries[11] = c.typed;
    typeRecord(entries, 'y');
    maintenance.editRecord();
    EXPECT_EQ(users.userBuffer.accLevel, c.stored) << c.stored;
    EXPECT_TRUE(in.empty());
  }
  EXPECT_EQ(rig.text(47, 17, 2), "-5");  // as typed; what is stored is shown when the record is drawn again
}

TEST_F(UserMaintenanceTest, NoStartsAgainAtTheFirstFieldWithTheValuesAsEdited) {
  auto first = keepAll();
  first[0] = "ann";
  first[1] = "x";
  typeRecord(first, 'n');
  auto second = keepAll();
  second[1] = "boss";
  typeRecord(second, 'y');
  maintenance.showRecordScreen();
  maintenance.editRecord();
  EXPECT_TRUE(in.empty());
  EXPECT_EQ(users.userBuffer.name.str(), "ANN");
  EXPECT_EQ(users.userBuffer.title.str(), "BOSS");
}

// The user screens as F3 opens them, over the supplied internal menu file.
struct UserScreensTest : UserMaintenanceTest {
  UserScreensTest() { rig.state.menuListFileName = "QV.MNU"; }
  // Record 0 of the file, which the browser does not show as a user; the users start at record 1.
  const std::string slot = userRecordBytes("NoUser", "", 10);
  const std::string alice = userRecordBytes("ALICE", "SECRET", 50);
  const std::string bob = userRecordBytes("BOB", "B0B", 20);

  void usersFile(const std::string& bytes) { rig.dir().write("QV.USR", bytes); }
  // Each user as name/password/level, whatever the bytes past a text's length.
  static std::vector<std::string> usersIn(const std::string& bytes) {
    std::vector<std::string> all;
    for (std::size_t at = 0; at + 187 <= bytes.size(); at += 187) {
      all.push_back(bytes.substr(at + 1, static_cast<unsigned char>(bytes[at])) + "/" +
                    bytes.substr(at + 179, static_cast<unsigned char>(bytes[at + 178])) + "/" +
                    std::to_string(static_cast<unsigned char>(bytes[at + 185])));
    }
    return all;
  }
  std::string usersBytes() const { return rig.m.ownDirectory->read("QV.USR"); }
  static std::string withLevel(std::string record, int level) {
    record[185] = static_cast<char>(level);
    return record;
  }

  // The bars drop what was typed before they are up: each key comes fresh.
  void press(std::uint8_t scanCode, int times = 1) {
    for (int i = 0; i < times; ++i) {
      in.idle(1);
      in.extended(scanCode);
    }
  }
  void key(std::uint8_t code) {
    in.idle(1);
    in.byte(code);
  }
  void enter() { key(key::enter); }
  void esc() { key(key::esc); }
  // F1 on a bar: the help recorder keeps the screen of that moment.
  void look() { press(scan::f1); }
  std::vector<std::string> lookedAt() const {
    std::vector<std::string> screens;
    for (const auto& call : rig.help.calls) screens.push_back(call.screen);
    return screens;
  }
  static bool showsUser(const std::string& screen, const std::string& name, int level) {
    return screen.find("Name> " + name + " ") != std::string::npos &&
           screen.find("AccLevel> " + padLeft(intToStr(level), '0', 2)) != std::string::npos;
  }
  void run() {
    maintenance.userFileMenu();
    EXPECT_TRUE(in.empty());
    for (int w : {4, 5, 16}) EXPECT_FALSE(rig.kit.windows().isOpen(w)) << w;
    EXPECT_FALSE(users.isOpen());
  }
  // In the browser: the delete of the Edit entry's pull-down.
  void deleteShown() {
    press(scan::down, 2);
    enter();
  }
};

TEST_F(UserScreensTest, TheOnlyUserIsShownAndCannotBeDeleted) {
  usersFile(slot + alice);
  press(scan::right);
  enter();  // browse
  look();
  deleteShown();
  // The first Esc leaves the browser, the second the maintenance bar.
  esc();
  esc();
  run();
  ASSERT_EQ(lookedAt().size(), 1u);
  EXPECT_TRUE(showsUser(lookedAt()[0], "ALICE", 50));
  EXPECT_EQ(rig.help.calls[0].key, "UPB11");
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"You cannot delete the last record in Database!"});
  EXPECT_EQ(usersBytes(), slot + alice);
}

TEST_F(UserScreensTest, DeletingOneOfTwoUsersLeavesTheOtherAtLevel99AsTheCurrentUser) {
  usersFile(slot + alice + bob);
  press(scan::right);
  enter();
  deleteShown();
  look();
  esc();
  esc();
  run();
  EXPECT_TRUE(rig.shownMessages.empty());
  EXPECT_EQ(usersBytes(), slot + withLevel(bob, 99));
  ASSERT_EQ(lookedAt().size(), 1u);
  EXPECT_TRUE(showsUser(lookedAt()[0], "BOB", 99));
  EXPECT_EQ(users.currentUser.name.str(), "BOB");
  EXPECT_EQ(users.currentUser.accLevel, 99);
  EXPECT_EQ(rig.text(2, 4, 16), "CurrentUser> BOB");
}

TEST_F(UserScreensTest, StepsStopAtTheEndsWithTheirMessages) {
  std::string bytes = slot;
  for (int i = 1; i <= 12; ++i) bytes += userRecordBytes("U" + padLeft(intToStr(i), '0', 2), "", i);
  usersFile(bytes);
  press(scan::right);
  enter();                // browse: U01
  press(scan::right, 5);  // ten forward
  enter();
  look();              // U11
  enter();             // ten forward again, from where the bar was left
  look();              // U12, the last
  press(scan::right);  // ten back
  enter();
  look();  // U02
  enter();
  look();                // U01, the first
  press(scan::left, 2);  // last
  enter();
  press(scan::left, 2);  // next
  enter();
  look();  // still U12
  esc();
  esc();
  run();
  const std::vector<std::pair<std::string, int>> expected = {
      {"U11", 11}, {"U12", 12}, {"U02", 2}, {"U01", 1}, {"U12", 12}};
  const auto screens = lookedAt();
  ASSERT_EQ(screens.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(showsUser(screens[i], expected[i].first, expected[i].second)) << expected[i].first;
  EXPECT_EQ(rig.shownMessages, (std::vector<std::string>{"Last Record in the Database is Displayed!",
                                                         "First Record in the Database is Displayed!",
                                                         "Last Record in the Database is Displayed!"}));
  EXPECT_EQ(usersBytes(), bytes);
}

TEST_F(UserScreensTest, CopyAppendsTheUserPasswordAndAllAndShowsTheCopyWhichChangeThenChanges) {
  usersFile(slot + alice + bob);
  press(scan::right);
  enter();  // browse: ALICE
  press(scan::down);
  enter();                // copy
  press(scan::right, 2);  // next: the copy is the last
  enter();
  press(scan::left, 2);  // change the copy
  enter();
  in.extended(scan::f8);
  in.type("carol");
  for (int i = 0; i < 12; ++i) in.byte(key::enter);
  in.type("y");
  look();
  esc();
  esc();
  run();
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"Last Record in the Database is Displayed!"});
  EXPECT_EQ(usersBytes(), slot + alice + bob + userRecordBytes("CAROL", "SECRET", 50));
  ASSERT_EQ(lookedAt().size(), 1u);
  EXPECT_TRUE(showsUser(lookedAt()[0], "CAROL", 50));
}

// Each change is recorded under the administrator: what was added, which
// fields a change touched (the password only as changed), the copy, and a
// delete with the records marked deleted that the packing took along.
TEST_F(UserScreensTest, EveryChangeIsRecordedUnderTheAdministratorWithoutThePassword) {
  std::string gone = userRecordBytes("GONE", "", 5);
  gone.back() = 1;  // marked deleted
  usersFile(slot + alice + bob + gone);
  users.currentUser.name = "ADMIN";
  rig.state.location = {1, 1, 1, 1};
  enter();  // add
  auto added = keepAll();
  added[0] = "jane doe";
  added[10] = "pw";
  added[11] = "20";
  typeRecord(added, 'y');
  press(scan::right);
  enter();  // browse: ALICE
  enter();  // change
  auto changed = keepAll();
  changed[1] = "clerk";
  changed[10] = "new1";
  changed[11] = "60";
  typeRecord(changed, 'y');
  press(scan::down);
  enter();  // copy: the copy is shown
  deleteShown();
  esc();
  esc();
  run();
  EXPECT_EQ(rig.m.audit.text(),
            "user-added user=ADMIN at=011101 name=JANE DOE record=4 level=20\n"
            "user-changed user=ADMIN at=011101 name=ALICE record=1 changed=title,password,level old-level=50 level=60\n"
            "user-copied user=ADMIN at=011101 name=ALICE record=1 copy=5\n"
            "user-deleted user=ADMIN at=011101 name=ALICE record=5 packed=1\n");
  for (const char* secret : {"PW", "NEW1", "SECRET"}) EXPECT_EQ(rig.m.audit.text().find(secret), std::string::npos);
}

// The delete is recorded under who deleted, though the lone user left is current after it.
TEST_F(UserScreensTest, ARenameIsRecordedWithTheOldNameAndTheLoneUserLeftWithItsNewLevel) {
  usersFile(slot + alice + bob);
  press(scan::right);
  enter();  // browse: ALICE
  enter();  // change
  auto renamed = keepAll();
  renamed[0] = "alicia";
  typeRecord(renamed, 'y');
  deleteShown();  // ALICIA goes: BOB is left alone
  esc();
  esc();
  run();
  EXPECT_EQ(rig.m.audit.text().substr(rig.m.audit.text().find(" name=")),
            " name=ALICIA record=1 changed=name old-name=ALICE\n"
            "user-deleted user=NoUser at=" +
                locationDigits(rig.state.location) + " name=ALICIA record=1 raised=BOB\n");
}

TEST_F(UserScreensTest, WithTheSlotAloneBrowseDoesNothingAndAddMakesTheFirstUser) {
  usersFile(slot);
  press(scan::right);
  enter();  // browse: nobody to show, the maintenance bar again at its first entry
  enter();  // add
  in.type("carol");
  // One Enter ends the name and nine pass Title to Employee, so "pw" lands in PassWord.
  for (int i = 0; i < 10; ++i) in.byte(key::enter);
  in.type("pw");
  in.byte(key::enter);
  in.type("30");
  in.byte(key::enter);
  in.type("y");
  press(scan::right);
  enter();
  look();
  esc();
  esc();
  run();
  EXPECT_EQ(usersBytes(), slot + userRecordBytes("CAROL", "PW", 30));
  ASSERT_EQ(lookedAt().size(), 1u);
  EXPECT_TRUE(showsUser(lookedAt()[0], "CAROL", 30));
}

// At logon the password alone names the user: one that another user has is
// refused, and the record stays on the screen, as typed, for another password.
TEST_F(UserScreensTest, APasswordAnotherUserHasIsRefusedAndTheRecordStaysForAnother) {
  usersFile(slot + alice + bob);
  enter();  // add
  in.type("carol");
  for (int i = 0; i < 10; ++i) in.byte(key::enter);
  in.type("secret");  // ALICE's, in any case
  in.byte(key::enter);
  in.type("30");
  in.byte(key::enter);
  in.type("y");
  for (int i = 0; i < 10; ++i) in.byte(key::enter);  // the fields as typed
  in.type("c4rol");
  in.byte(key::enter);
  in.byte(key::enter);
  in.type("y");
  esc();
  run();
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"PassWord is Already in Use...  Choose Another!"});
  EXPECT_EQ(usersIn(usersBytes()),
            (std::vector<std::string>{"NoUser//10", "ALICE/SECRET/50", "BOB/B0B/20", "CAROL/C4ROL/30"}));
}

// A change to another's password is refused the same way; an empty password
// for a level above NoUser's, with which nobody could log on, is asked about.
TEST_F(UserScreensTest, AChangeToAnotherUsersPasswordOrToNoneIsNotSavedAsIs) {
  usersFile(slot + alice + bob);
  press(scan::right);
  enter();  // browse: ALICE
  enter();  // change
  auto fields = [&](const std::string& password, char answer) {
    for (int i = 0; i < 10; ++i) in.byte(key::enter);
    in.type(password);
    in.byte(key::enter);
    in.byte(key::enter);
    in.type(std::string(1, answer));
  };
  fields("b0b", 'y');  // BOB's
  fields(".", 'y');    // none: asked
  in.type("n");        // not so
  fields("new1", 'y');
  esc();
  esc();
  run();
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"PassWord is Already in Use...  Choose Another!"});
  EXPECT_EQ(usersIn(usersBytes()), (std::vector<std::string>{"NoUser//10", "ALICE/NEW1/50", "BOB/B0B/20"}));

  // Yes keeps it without one; at NoUser's level nothing is asked.
  usersFile(slot + alice + bob);
  press(scan::right);
  enter();
  enter();
  fields(".", 'y');
  in.type("y");
  esc();
  esc();
  run();
  EXPECT_EQ(usersIn(usersBytes()), (std::vector<std::string>{"NoUser//10", "ALICE//50", "BOB/B0B/20"}));
  EXPECT_EQ(Messages::questionText(question::noPassword, ""), "Save User Without a PassWord? (Y/N)");
}

TEST_F(UserScreensTest, AnAddToAFullFileIsRefusedBeforeAnythingIsTyped) {
  std::string full = slot;
  // 255 users and the slot make 256 records, the most the file takes.
  for (int i = 1; i < 256; ++i) full += alice;
  usersFile(full);
  enter();  // add
  esc();    // the maintenance bar again, not the record screen
  run();
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"User Database is Full...  No More Than 255 Users!"});
  EXPECT_EQ(usersBytes(), full);
}

TEST_F(UserScreensTest, WithoutAUserFileThereIsNothingToMaintain) {
  maintenance.userFileMenu();  // no bar waits for keys
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"Unable to Open Specified Data File!"});
  EXPECT_FALSE(rig.dir().exists("QV.USR"));
}

TEST_F(UserScreensTest, F3OpensTheUserScreensOnlyForTheLevelOfNumericSetting5) {
  writeBoxFile(rig.dir(), 1, 1, {2});
  writeOptionFile(rig.dir(), 1, 1, {{1, 1, "One", ""}, {1, 2, "Two", ""}});
  usersFile(slot + alice);
  rig.kit.settings().setSwitch(8, true);
  rig.kit.settings().setNumeric(5, 50);
  rig.state.loggedOn = true;
  rig.load(1, 1, 1, 1);
  rig.showMenus();
  std::vector<std::string> labels;
  in.onKeyRead = [&] { labels.push_back(rig.text(71, 1, 10)); };

  press(scan::f3);  // NoUser, level 10: refused
  EXPECT_THROW(rig.navigator.runNavigator(), ScriptExhausted);
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"You Are NOT Authorized to Access This Operation!"});
  EXPECT_EQ(rig.text(3, 25, 9), std::string(9, ' ')) << "a refusal leaves row 25 blank";
  EXPECT_TRUE(users.currentUser.name == "NoUser");

  usersFile(alice + alice);  // ALICE, level 50, in the slot
  users.openUserFile();
  users.readCurrentUser();
  users.closeUserFile();
  labels.clear();
  press(scan::f3);
  esc();
  EXPECT_THROW(rig.navigator.runNavigator(), ScriptExhausted);
  EXPECT_EQ(rig.shownMessages.size(), 1u);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "   USER   "), labels.end());  // while the bar waited
  EXPECT_EQ(rig.text(71, 1, 10), "   MENU   ");
  EXPECT_EQ(rig.text(3, 25, 20), "F1=HELP  F2=EDIT  F3");
  EXPECT_TRUE(rig.kit.windows().isOpen(5));  // the box is open again
  EXPECT_NE(rig.text(1, 4, 30).find("One"), std::string::npos);
}

TEST(BrowseStep, StepsStayWithinTheUsersAndSayWhenTheyCannotGoOn) {
  struct Case {
    int result, current, count;
    int record, message;
  } cases[] = {
      // 12 users: records 1 to 12.
      {201, 7, 13, 1, 0},
      {501, 3, 13, 12, 0},
      {301, 11, 13, 12, 0},
      {301, 12, 13, 12, 24},
      {401, 2, 13, 1, 0},
      {401, 1, 13, 1, 25},
      {601, 1, 13, 11, 0},
      {601, 2, 13, 12, 24},
      {701, 12, 13, 2, 0},
      {701, 11, 13, 1, 25},
      {801, 5, 13, 5, 0},
      // One user.
      {301, 1, 2, 1, 24},
      {601, 1, 2, 1, 24},
      {701, 1, 2, 1, 25},
      {401, 1, 2, 1, 25},
  };
  for (const Case& c : cases) {
    const BrowseStep step = browseStep(c.result, c.current, c.count);
    EXPECT_EQ(step.record, c.record) << c.result << " from " << c.current << " of " << c.count;
    EXPECT_EQ(step.message, c.message) << c.result << " from " << c.current << " of " << c.count;
  }
}

}  // namespace
}  // namespace qv::testing
