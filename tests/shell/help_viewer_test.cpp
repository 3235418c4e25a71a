#include "shell/help_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "shell/menu_rig.h"
#include "text/text_helpers.h"

namespace qv::testing {
namespace {

using C = ColourSet;

// A help file: the lines joined with CR LF, the last one ended too.
std::string helpFile(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Nineteen lines "<key> line 1" ... "<key> line 19".
std::vector<std::string> topic(const std::string& key) {
  std::vector<std::string> lines{key};
  for (int i = 1; i <= HelpViewer::topicLines; ++i) lines.push_back(key + " line " + std::to_string(i));
  return lines;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct HelpViewerTest : ::testing::Test {
  MenuRig rig;
  HelpViewer viewer{rig.m.disk, rig.kit, rig.input, rig.messages};
  InputScript& in = rig.m.input;
  ScriptedVideo& video = rig.m.video;
  // Window 10 of the supplied definitions: (1, 3) to (81, 24), the text at column 3, rows 4 to 22.
  static constexpr int textColumn = 3, firstRow = 4;

  // What the viewer showed, taken when it read its first key.
  std::optional<std::array<std::uint8_t, videoBytes>> shown;

  void SetUp() override {
    rig.kit.mainScreen().paintMainScreen("Under the help");
    in.onKeyRead = [this] {
      if (!shown && rig.kit.windows().isOpen(window::help)) shown = video.cells();
    };
  }
  // Code page 437 characters of the screen as it was shown.
  std::string shownText(int column, int row, int width) const {
    std::string text;
    for (int c = column; c < column + width; ++c)
      text.push_back(static_cast<char>((*shown)[VideoMemory::offset(c, row)]));
    return text;
  }
  // The 72 cells of topic line i.
  std::string shownLine(int i) const { return shownText(textColumn, firstRow + i - 1, 72); }
  std::uint8_t shownAttr(int column, int row) const { return (*shown)[VideoMemory::offset(column, row) + 1]; }

  void show(const std::string& key) { viewer.showHelpTopic("QV.HLP", key); }
};

TEST_F(HelpViewerTest, ShowsTheNineteenLinesAfterTheKeyWithTheHeadingInBarColours) {
  // The key on line 5: lines 6 to 24 are the topic.
  rig.dir().write("QV.HLP", helpFile(std::vector<std::string>{"a comment", "", "OTHER", "more"} + topic("SEL01") +
                                     std::vector<std::string>{"after the topic"}));
  // Window 10 names another colour set: the text keeps colour set 10's.
  rig.kit.windows().defineWindow(window::help, 2, 1, 3, 81, 24);
  const auto before = video.cells();
  in.byte(key::esc);
  show("SEL01");

  for (int i = 1; i <= HelpViewer::topicLines; ++i)
    EXPECT_EQ(shownLine(i), " " + padRight("SEL01 line " + std::to_string(i), ' ', 70) + " ") << "line " << i;
  const C& ten = rig.kit.settings().colourSet(10);
  EXPECT_EQ(shownAttr(textColumn, firstRow), VideoKit::makeAttr(ten.barFore, ten.barBack));
  EXPECT_EQ(shownAttr(textColumn + 71, firstRow + 1), VideoKit::makeAttr(ten.barFore, ten.barBack));
  EXPECT_EQ(shownAttr(textColumn, firstRow + 2), VideoKit::makeAttr(ten.bodyFore, ten.bodyBack));
  EXPECT_EQ(shownAttr(textColumn + 71, firstRow + 18), VideoKit::makeAttr(ten.bodyFore, ten.bodyBack));

  // The notice on the frame's bottom row, its <ESC> blinking in the accent colours.
  EXPECT_EQ(shownText(54, 23, 25), " Press <ESC> to Continue ");
  EXPECT_EQ(shownAttr(55, 23), VideoKit::makeAttr(ten.noticeFore, ten.noticeBack));
  for (int column = 61; column < 66; ++column)
    EXPECT_EQ(shownAttr(column, 23), VideoKit::makeAttr(ten.accentFore, ten.accentBack) | 0x80);
  EXPECT_EQ(shownText(1, 25, 80), "  " + padRight("<ESC>", ' ', 78));  // help line 8

  // Closing puts back rows 1 to 24; row 25 is the caller's to restore.
  EXPECT_FALSE(rig.kit.windows().isOpen(window::help));
  const auto after = video.cells();
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 24 * 160, after.begin()));
}

TEST_F(HelpViewerTest, OnlyEscOrTheRightButtonLeaves) {
  rig.dir().write("QV.HLP", helpFile(topic("JTO01")));
  in.byte(key::enter);
  in.type("x;");
  in.extended(scan::f1);
  in.click(40, 13);  // the left button
  in.byte(key::esc);
  show("JTO01");
  EXPECT_TRUE(in.empty());  // every key before Esc was read, and ignored

  in.byte('a');
  in.click(40, 13, MouseEvent::Kind::rightButton);
  show("JTO01");
  EXPECT_TRUE(in.empty());
  EXPECT_FALSE(rig.kit.windows().isOpen(window::help));
}

TEST_F(HelpViewerTest, LinesAreCutAt70AndATopicIsAlwaysNineteenLines) {
  const std::string ninety = std::string(60, 'a') + std::string(30, 'b');
  // The topic runs into the next key line, which shows as text, and the file
  // ends before the nineteenth line.
  rig.dir().write("QV.HLP", "CMD01\r\n" + ninety + "\r\nsecond\r\nUPI01\r\nfourth\r\nlast without an end");
  in.byte(key::esc);
  show("CMD01");
  EXPECT_EQ(shownLine(1), " " + std::string(60, 'a') + std::string(10, 'b') + " ");
  EXPECT_EQ(shownLine(3), " " + padRight("UPI01", ' ', 70) + " ");
  EXPECT_EQ(shownLine(5), " " + padRight("last without an end", ' ', 70) + " ");
  for (int i = 6; i <= HelpViewer::topicLines; ++i) EXPECT_EQ(shownLine(i), std::string(72, ' ')) << "line " << i;
}

struct MissingCase {
  const char* name;
  std::string file;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class TopicNotFound : public HelpViewerTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(TopicNotFound, ShowsMessage20AndNothingElse) {
  rig.dir().write("QV.HLP", GetParam().file);
  show("SEL01");
  show("SEL01");  // asked again, the same
  EXPECT_EQ(rig.shownMessages, (std::vector<std::string>{"Help For This Item is NOT Available at This Time!",
                                                         "Help For This Item is NOT Available at This Time!"}));
  EXPECT_FALSE(shown);
  EXPECT_FALSE(rig.kit.windows().isOpen(window::help));
}

INSTANTIATE_TEST_SUITE_P(Keys, TopicNotFound,
                         ::testing::Values(MissingCase{"AnotherKeyOnly", helpFile(topic("SEL03"))},
                                           MissingCase{"KeyInLowerCase", helpFile(topic("sel01"))},
                                           MissingCase{"KeyWithATrailingBlank", helpFile(topic("SEL01 "))},
                                           MissingCase{"KeyWithALeadingBlank", helpFile(topic(" SEL01"))},
                                           MissingCase{"KeyOnTheLastLine", helpFile({"SEL03", "text", "SEL01"})},
                                           MissingCase{"KeyOnTheLastLineWithoutItsEnd", "SEL03\r\ntext\r\nSEL01"},
                                           MissingCase{"KeyAfterCtrlZ", "SEL03\r\n\x1a" + helpFile(topic("SEL01"))},
                                           MissingCase{"EmptyFile", ""}),
                         [](const ::testing::TestParamInfo<MissingCase>& p) { return std::string(p.param.name); });

TEST_F(HelpViewerTest, AMissingHelpFileIsSaidAndTheRunGoesOn) {
  std::filesystem::remove(rig.dir().file("QV.HLP"));
  show("SEL01");
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"Help File Not Found."});
  EXPECT_FALSE(shown);

  rig.dir().write("QV.HLP", helpFile(topic("SEL01")));
  in.byte(key::esc);
  show("SEL01");
  EXPECT_EQ(shownLine(1), " " + padRight("SEL01 line 1", ' ', 70) + " ");
}

// F1 as a run has it: the viewer on the supplied help file, for the menus and
// for a field alike.
struct HelpWiringTest : ::testing::Test {
  MenuRig rig{MenuRig::WithHelpViewer{}};
  InputScript& in = rig.m.input;
  // The heading of the topic on screen whenever a key is read in the help window.
  std::vector<std::string> headings;

  void SetUp() override {
    rig.load(1, 1, 1, 1);
    rig.showMenus();
    in.onKeyRead = [this] {
      if (rig.kit.windows().isOpen(window::help)) headings.push_back(trim(rig.text(4, 4, 70), ' '));
    };
  }
  void press(std::uint8_t scanCode) {
    in.idle(1);
    in.extended(scanCode);
  }
};

TEST_F(HelpWiringTest, F1InTheMenusAndInTheJumpFieldShowTheirTopics) {
  rig.kit.settings().setSwitch(8, false);  // the jump asks for no logon
  press(scan::f1);
  in.byte(key::esc);
  press(scan::f7);
  in.extended(scan::f1);
  in.byte(key::esc);
  in.byte(key::enter);  // an empty jump
  EXPECT_THROW(rig.navigator.runNavigator(), ScriptExhausted);
  EXPECT_EQ(headings, (std::vector<std::string>{"THE MENUS", "JUMP TO A MENU OPTION (F7)"}));
  EXPECT_TRUE(rig.shownMessages.empty());
  EXPECT_EQ(rig.text(3, 25, 7), "F1=HELP");
}

TEST_F(HelpWiringTest, WithoutItsHelpFileTheMenusGoOn) {
  std::filesystem::remove(rig.dir().file("QV.HLP"));
  press(scan::f1);
  press(scan::right);
  EXPECT_THROW(rig.navigator.runNavigator(), ScriptExhausted);
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"Help File Not Found."});
  EXPECT_EQ(rig.state.location.box, 2);
}

}  // namespace
}  // namespace qv::testing
