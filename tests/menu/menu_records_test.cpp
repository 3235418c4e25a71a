/*
 * Pins the byte layout of the menu and user records. Each test fills a record through its text and
 * number members, copies the whole object with bytesOf, and compares the copy, or slices at fixed
 * offsets, with values worked out by hand; hex makes whole records readable in a failure. A moved,
 * resized or padded member therefore fails here.
 */
#include "menu/menu_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "users/user_record.h"

namespace qv {
namespace {

// Copies the object's own memory, so T must hold its texts inline; a pointer member would show an
// address instead of text.
template <typename T>
std::string bytesOf(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // As unsigned char the shift stays within 0 to 15: 0x4A gives digits[4] and digits[10], "4A".
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Fixtures written by hand from the record tables.
TEST(MenuRecords, DefaultPageThreeMatchesTheRecordTable) {
  // 65, 2*3+3, 79, 2*3+4, window 7, then 13 + 52 zero bytes of empty texts.
  std::string expected = "41094F0A07" + std::string(65 * 2, '0');
  EXPECT_EQ(hex(bytesOf(MenuPage::defaults(3))), expected);
}

TEST(MenuRecords, DefaultBoxesOpenBoxesFiveAndSixToTheLeft) {
  //                      bL  bT  bR  bB  bW  lL  lT  lR  lB  lW  cnt padText(11)
  EXPECT_EQ(hex(bytesOf(MenuBox::defaults(1))), "02020D0204020320050500" + std::string(22, '0'));
  // Read in decimal, box 1 has bL 2 and lL 2, lR 32. Box 5 has bL 50, bR 61 but lL 32, lR 62: the
  // same span of 30, ending one past bR.
  EXPECT_EQ(hex(bytesOf(MenuBox::defaults(5))), "32023D020420033E050500" + std::string(22, '0'));
  EXPECT_EQ(hex(bytesOf(MenuBox::defaults(6))), "3E024902042C034A050500" + std::string(22, '0'));
}

TEST(MenuRecords, OptionFieldsSitAtTheirOffsets) {
  MenuOption option = MenuOption::defaults();
  option.optionText = "Word";
  option.informativeText = "i";
  option.commandString = "DIR";
  option.securityLevel = 12;
  option.accessCode = "ABC";
  std::string bytes = bytesOf(option);
  EXPECT_EQ(bytes.substr(0, 5), std::string("\x04Word", 5));
  EXPECT_EQ(bytes.substr(25, 2), std::string("\x01i", 2));
  // The literal is split because D is a hex digit and would otherwise be read as part of \x03.
  EXPECT_EQ(bytes.substr(86, 4), std::string("\x03"
                                             "DIR",
                                             4));
  EXPECT_EQ(static_cast<unsigned char>(bytes[342]), 12);
  EXPECT_EQ(bytes.substr(343, 4), std::string("\x03"
                                              "ABC",
                                              4));
}

TEST(MenuRecords, TextsAreCutToTheirRoomAndKeepBytesBeyondTheLength) {
  MenuPage page = MenuPage::defaults(1);
  page.buttonText = "ABCDEFGHIJKLMNOP";
  EXPECT_EQ(page.buttonText.str(), "ABCDEFGHIJKL");
  page.buttonText = "XY";
  EXPECT_EQ(page.buttonText.str(), "XY");
  // Assigning "XY" rewrites the length and two characters only, so C to L remain from the longer
  // text.
  EXPECT_EQ(std::string(page.buttonText.chars.data(), 12), "XYCDEFGHIJKL");
}

TEST(UserRecords, AnonymousUserMatchesTheRecordTable) {
  UserRecord user = UserRecord::anonymous();
  std::string bytes = bytesOf(user);
  // Stops the test before the fixed offsets below, the last of which is 186.
  ASSERT_EQ(bytes.size(), 187u);
  EXPECT_EQ(bytes.substr(0, 7), std::string("\x06NoUser", 7));
  EXPECT_EQ(static_cast<unsigned char>(bytes[185]), 10);  // AccLevel
  EXPECT_EQ(static_cast<unsigned char>(bytes[186]), 0);   // Deleted
  user.passWord = "SECRET";
  EXPECT_EQ(bytesOf(user).substr(178, 7), std::string("\x06SECRET", 7));
  user.ext = "1234";
  EXPECT_EQ(bytesOf(user).substr(173, 5), std::string("\x04"
                                                      "1234",
                                                      5));
}

}  // namespace
}  // namespace qv
