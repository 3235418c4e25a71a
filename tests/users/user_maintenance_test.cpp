#include "users/user_maintenance.h"

#include <gtest/gtest.h>

#include <optional>

#include "shell/menu_rig.h"
#include "support/menu_fixture.h"

namespace qv::testing {
namespace {

using C = ColourSet;

struct UserMaintenanceTest : ::testing::Test {
  MenuRig rig;
  InputScript& in = rig.m.input;
  UserFile& users = rig.users;
  UserMaintenance maintenance{rig.users, rig.fields, rig.numbers, rig.kit, rig.messages, rig.state};

  // The record screen from column 20 (code page 437): the label lines with the values in them.
  std::string recordRow(int row) const { return rig.text(20, row, 43); }

  // One entry per field, in the order they are typed: nullopt leaves the field
  // as it starts; a text replaces what it starts with.
  void typeRecord(const std::vector<std::optional<std::string>>& entries, char answer) {
    for (const auto& entry : entries) {
      if (entry) {
        in.extended(scan::f8);
        in.type(*entry);
      }
      in.byte(key::enter);
    }
    in.type(std::string(1, answer));
  }
  static std::vector<std::optional<std::string>> keepAll() { return std::vector<std::optional<std::string>>(12); }
};

TEST_F(UserMaintenanceTest, RecordScreenShowsTheLabelsAndTheValuesInTheirColumns) {
  UserRecord& r = users.UserBuffer;
  r.Name = "ALICE SMITH";
  r.Title = "CLERK";
  r.Addr = "1 MAIN STREET";
  r.Addr2 = "FLOOR 2";
  r.City = "SPRINGFIELD";
  r.State = "IL";
  r.ZipCode = "62701";
  r.Phone = "555-0100";
  r.Ext = "12";
  r.Employee = "E-7";
  r.PassWord = "SECRET";
  r.AccLevel = 5;
  maintenance.showRecordScreen();
  EXPECT_TRUE(rig.kit.windows().isOpen(16));
  const std::vector<std::string> expected = {
      "    Name> ALICE SMITH                      ", "   Title> CLERK                            ",
      "    Addr> 1 MAIN STREET                    ", "        > FLOOR 2                          ",
      "    City> SPRINGFIELD           State> IL  ", " ZipCode> 62701                            ",
      "   Phone> 555-0100      Ext> 12            ", "Employee> E-7                              ",
      "PassWord> \xFE\xFE\xFE\xFE\xFE\xFE AccLevel> 05              ",
  };
  for (int i = 0; i < 9; ++i) EXPECT_EQ(recordRow(9 + i), expected[static_cast<std::size_t>(i)]) << 9 + i;
  EXPECT_EQ(rig.uniformAttr(20, 9, 10), rig.attrOf(16, &C::bodyFore, &C::bodyBack));
  for (auto [column, row, width] : {std::tuple{30, 9, 11}, {59, 13, 2}, {49, 15, 2}, {30, 17, 6}, {47, 17, 2}})
    EXPECT_EQ(rig.uniformAttr(column, row, width), rig.attrOf(16, &C::accentFore, &C::bodyBack)) << column << "," << row;

  // No password, nothing in its field.
  r.PassWord = "";
  maintenance.showRecordScreen();
  EXPECT_EQ(recordRow(17), "PassWord>        AccLevel> 05              ");
}

TEST_F(UserMaintenanceTest, TypedTextIsStoredInUpperCaseAndALoneDotClearsAField) {
  UserRecord& r = users.UserBuffer;
  r.Name = "BOB";
  r.Title = "CLERK";
  r.City = "york";  // as it stood in the file: what is not typed is not changed
  maintenance.showRecordScreen();
  auto entries = keepAll();
  entries[0] = "alice smith";
  entries[1] = ".";
  entries[2] = "a.";
  entries[5] = "il";
  typeRecord(entries, 'y');
  maintenance.editRecord();
  EXPECT_TRUE(in.empty());
  EXPECT_EQ(r.Name.str(), "ALICE SMITH");
  EXPECT_EQ(r.Title.str(), "");
  EXPECT_EQ(r.Addr.str(), "A.");
  EXPECT_EQ(r.City.str(), "york");
  EXPECT_EQ(r.State.str(), "IL");
  EXPECT_EQ(rig.text(3, 25, 19), "F1=HELP  F8=CLR EOL");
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
  EXPECT_EQ(users.UserBuffer.Name.str(), std::string(28, 'N'));
  EXPECT_EQ(users.UserBuffer.State.str(), "AB");
  EXPECT_EQ(users.UserBuffer.Ext.str(), "1234");
}

TEST_F(UserMaintenanceTest, ThePasswordStartsEmptyAndIsNeverDrawn) {
  struct Case {
    std::optional<std::string> typed;
    std::string stored;
  } cases[] = {{std::nullopt, "SECRET"}, {".", ""}, {"new1", "NEW1"}};
  for (const Case& c : cases) {
    users.UserBuffer.PassWord = "SECRET";
    maintenance.showRecordScreen();
    auto entries = keepAll();
    entries[10] = c.typed;
    typeRecord(entries, 'y');
    maintenance.editRecord();
    EXPECT_EQ(users.UserBuffer.PassWord.str(), c.stored) << c.stored;
  }

  // While it is typed: a mark for each character, in a field that started blank.
  users.UserBuffer.PassWord = "SECRET";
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
    users.UserBuffer.AccLevel = 46;
    maintenance.showRecordScreen();
    auto entries = keepAll();
    entries[11] = c.typed;
    typeRecord(entries, 'y');
    maintenance.editRecord();
    EXPECT_EQ(users.UserBuffer.AccLevel, c.stored) << c.stored;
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
  EXPECT_EQ(users.UserBuffer.Name.str(), "ANN");
  EXPECT_EQ(users.UserBuffer.Title.str(), "BOSS");
}

TEST(BrowseStep, StepsStayWithinTheUsersAndSayWhenTheyCannotGoOn) {
  struct Case {
    int result, current, count;
    int record, message;
  } cases[] = {
      // 12 users: records 1 to 12.
      {201, 7, 13, 1, 0},   {501, 3, 13, 12, 0},  {301, 11, 13, 12, 0}, {301, 12, 13, 12, 24},
      {401, 2, 13, 1, 0},   {401, 1, 13, 1, 25},  {601, 1, 13, 11, 0},  {601, 2, 13, 12, 24},
      {701, 12, 13, 2, 0},  {701, 11, 13, 1, 25}, {801, 5, 13, 5, 0},
      // One user.
      {301, 1, 2, 1, 24},   {601, 1, 2, 1, 24},   {701, 1, 2, 1, 25},   {401, 1, 2, 1, 25},
  };
  for (const Case& c : cases) {
    const BrowseStep step = browseStep(c.result, c.current, c.count);
    EXPECT_EQ(step.record, c.record) << c.result << " from " << c.current << " of " << c.count;
    EXPECT_EQ(step.message, c.message) << c.result << " from " << c.current << " of " << c.count;
  }
}

}  // namespace
}  // namespace qv::testing
