#include "menu/menu_description.h"

#include <gtest/gtest.h>

#include "menu/menu_files.h"
#include "platform/host/host_disk.h"
#include "platform/testing/scripted_machine.h"
#include "platform/text_file.h"

namespace qv {
namespace {

std::vector<std::string> lines(const std::string& text) { return splitTextLines(text); }

struct BadCase {
  const char* name;
  std::string text;
  std::vector<std::string> errors;  // "line N: message", all of them
};

class DescriptionErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(DescriptionErrors, NamesTheLine) {
  MenuDescriptionReader reader;
  EXPECT_FALSE(reader.read(lines(GetParam().text)));
  std::vector<std::string> got;
  for (const DescriptionError& e : reader.errors()) got.push_back(e.text());
  EXPECT_EQ(got, GetParam().errors);
}

const std::string option = "[option 1 1 1 1]\n";
const std::string eighty(80, 'c');

INSTANTIATE_TEST_SUITE_P(
    Lines, DescriptionErrors,
    ::testing::Values(
        BadCase{"EntryBeforeSection", "# menus\ntitle = x\n", {"line 2: \"key = value\" before the first [section]"}},
        BadCase{"UnclosedHeader", "[page 1 1\n", {"line 1: a section header ends with \"]\""}},
        BadCase{"UnknownSection", "[pages 1 1]\n",
                {"line 1: unknown section; expected [page L P], [box L P B] or [option L P B O]"}},
        BadCase{"TooFewNumbers", "[page 1]\n", {"line 1: [page] takes 2 numbers: [page L P]"}},
        BadCase{"TooManyNumbers", "[option 1 1 1 1 1]\n", {"line 1: [option] takes 4 numbers: [option L P B O]"}},
        BadCase{"LevelOutOfRange", "[page 100 1]\n", {"line 1: level \"100\" is not a number from 1 to 99"}},
        BadCase{"PageZero", "[box 1 0 1]\n", {"line 1: page \"0\" is not a number from 1 to 9"}},
        BadCase{"BoxSeven", "[box 1 1 7]\n", {"line 1: box \"7\" is not a number from 1 to 6"}},
        BadCase{"OptionNotANumber", "[option 1 1 1 x]\n", {"line 1: option \"x\" is not a number from 1 to 16"}},
        BadCase{"NoEquals", "[page 1 1]\ntitle Main\n", {"line 2: expected \"key = value\" or a [section]"}},
        BadCase{"UnknownPageKey", "[page 1 1]\ncolour = 4\n",
                {"line 2: unknown key \"colour\" here; expected \"title\" or \"button\""}},
        BadCase{"UnknownOptionKey", option + "txt = a\n",
                {"line 2: unknown key \"txt\" here; expected \"text\", \"info\", \"command\", \"level\" or \"code\""}},
        BadCase{"KeyTwice", "[page 1 1]\ntitle = a\n\ntitle = b\n", {"line 4: \"title\" is given already at line 2"}},
        BadCase{"SectionTwice", "[page 1 1]\n[page 01 1]\n", {"line 2: [page 1 1] is described already at line 1"}},
        BadCase{"PadTooLong", "[box 1 1 1]\npad = ABCDEFGHIJK\n", {"line 2: \"pad\" is 11 characters long; at most 10"}},
        BadCase{"CommandTooLong", option + "command = " + eighty + "c\n",
                {"line 2: \"command\" is 81 characters long; at most 80"}},
        BadCase{"CommandsTooLongTogether",
                option + "command = " + eighty + "\ncommand = " + eighty + "\ncommand = " + eighty + "\ncommand = " + eighty + "\n",
                {"line 5: the commands of this option come to more than 255 characters"}},
        BadCase{"EmptyCommand", option + "command =\n",
                {"line 2: an empty command would end the command list; leave the line out"}},
        BadCase{"SeparatorInCommand", option + "command = DIR \xE2\x96\xA0 CLS\n",
                {"line 2: a command cannot hold \"\xE2\x96\xA0\"; give each command its own \"command =\" line"}},
        BadCase{"LevelTooHigh", option + "level = 100\n", {"line 2: \"level\" is a number from 0 to 99"}},
        BadCase{"LevelNegative", option + "level = -1\n", {"line 2: \"level\" is a number from 0 to 99"}},
        BadCase{"NoGlyph", option + "text = \xE6\x97\xA5\n",
                {"line 2: \"text\" holds a character that code page 437 cannot show"}},
        BadCase{"BrokenUtf8", option + "text = \xFF\n",
                {"line 2: \"text\" holds a character that code page 437 cannot show"}},
        BadCase{"ControlCharacter", option + "info = a\x01" "b\n", {"line 2: \"info\" holds a control character"}},
        // Entries under a wrong header are not checked again; every other error is reported.
        BadCase{"AllErrorsOnce", "[pages 1 1]\ntitle = x\nbogus = y\n[page 1 1]\nbutton = ABCDEFGHIJKLM\nnonsense\n",
                {"line 1: unknown section; expected [page L P], [box L P B] or [option L P B O]",
                 "line 5: \"button\" is 13 characters long; at most 12",
                 "line 6: expected \"key = value\" or a [section]"}}),
    [](const auto& p) { return std::string(p.param.name); });

const std::string sample =
    "\xEF\xBB\xBF# sample\n"
    "[page 1 1]\n"
    "title = Main\n"
    "\n"
    "[Box 1 1 2]\n"
    "  Pad\t=\tTools  \n"
    "[option 1 1 2 3]\n"
    "text    = Ab\n"
    "info    = I\n"
    "level   = 7\n"
    "code    = xy1\n"
    "command = DIR\n"
    "command =    [L] C\n"
    "[option 1 1 2 1]\n"
    "text = caf\xC3\xA9 \xE2\x96\xA0\n"
    "[option 2 3 1 1]\n";

TEST(MenuDescription, ReadsTheSampleIntoRecords) {
  MenuDescriptionReader reader;
  ASSERT_TRUE(reader.read(lines(sample))) << reader.errors().front().text();
  const MenuDescription& d = reader.description();
  ASSERT_EQ(d.levels.size(), 2u);
  const DescribedLevel& one = d.levels.at(1);
  EXPECT_EQ(one.pages[0].title.str(), "Main");
  EXPECT_EQ(one.pages[1].buttonRow, 7);  // an unmentioned page keeps its defaults
  const DescribedPage& page = one.describedPages.at(1);
  EXPECT_EQ(page.boxes[1].padText.str(), "Tools");
  EXPECT_EQ(page.boxes[1].optionCount, 3);  // the highest option described
  EXPECT_EQ(page.options[16].optionText.str(), "caf\x82 \xFE");
  EXPECT_EQ(page.options[17].optionText.str(), "");  // option 2 stays a blank line
  EXPECT_EQ(page.boxes[0].optionCount, 0);
  EXPECT_EQ(d.levels.at(2).describedPages.at(3).boxes[0].optionCount, 1);
}

// The record tables, byte by byte, written out by hand.
std::string hand(std::size_t size, std::initializer_list<std::pair<std::size_t, std::string>> parts) {
  std::string bytes(size, '\0');
  for (const auto& [offset, text] : parts) bytes.replace(offset, text.size(), text);
  return bytes;
}

TEST(MenuDescription, WritesTheRecordLayouts) {
  MenuDescriptionReader reader;
  ASSERT_TRUE(reader.read(lines(sample)));
  testing::TemporaryDirectory dir;
  HostDisk disk(dir.path());
  std::vector<std::string> written;
  ASSERT_EQ(writeMenuFiles(disk, reader.description(), written), dos::ok);
  EXPECT_EQ(written, (std::vector<std::string>{"QV01.BOD", "QV011.POD", "QV011.MOD", "QV02.BOD", "QV023.POD", "QV023.MOD"}));

  const std::string options = dir.read("QV011.MOD");
  ASSERT_EQ(options.size(), 33600u);
  // Box 2, option 3 is record 18.
  EXPECT_EQ(options.substr(18 * 350, 350), hand(350, {{0, "\x02" "Ab"},
                                                      {25, "\x01" "I"},
                                                      {86, "\x09" "DIR\xFE[L] C"},
                                                      {342, "\x07"},
                                                      {343, "\x03" "XY1"}}));
  EXPECT_EQ(options.substr(19 * 350, 350), std::string(350, '\0'));

  const std::string boxes = dir.read("QV011.POD");
  ASSERT_EQ(boxes.size(), 132u);
  // Box 2: button 14-25 on row 2, window 4; list 14-44 from row 3 to 3 + 3 + 2, window 5; 3 options.
  EXPECT_EQ(boxes.substr(22, 22), hand(22, {{0, "\x0E\x02\x19\x02\x04\x0E\x03\x2C\x08\x05\x03"}, {11, "\x05" "Tools"}}));

  const std::string pages = dir.read("QV01.BOD");
  ASSERT_EQ(pages.size(), 630u);
  EXPECT_EQ(pages.substr(0, 70), hand(70, {{0, "\x41\x05\x4F\x06\x07"}, {18, "\x04" "Main"}}));
  EXPECT_EQ(dir.size("QV023.MOD"), 33600);
}

TEST(MenuDescription, SystemLoadsTheWrittenFiles) {
  MenuDescriptionReader reader;
  ASSERT_TRUE(reader.read(lines(sample)));
  testing::TemporaryDirectory dir;
  HostDisk disk(dir.path());
  std::vector<std::string> written;
  ASSERT_EQ(writeMenuFiles(disk, reader.description(), written), dos::ok);
  MenuTables tables;
  MenuFiles files(disk, tables, [](int) { FAIL() << "a menu data file was missing"; });
  MenuLocation location{1, 1, 2, 12};
  files.loadLocation(location);
  EXPECT_EQ(location.option, 3);  // the box holds three options
  EXPECT_EQ(tables.option(2, 3).commandString.str(), "DIR\xFE[L] C");
  EXPECT_EQ(tables.page(1).title.str(), "Main");
}

// The demo menus that the build turns into build/data.
TEST(MenuDescription, DemoMenusReadAndComeBackToTheMenus) {
  HostDisk disk(QV_SOURCE_DIR);
  std::vector<std::string> text;
  ASSERT_EQ(readTextLines(disk, "data/demo/menus.txt", text), dos::ok);
  MenuDescriptionReader reader;
  ASSERT_TRUE(reader.read(text)) << reader.errors().front().text();
  int options = 0;
  for (const auto& [levelNumber, level] : reader.description().levels) {
    for (const auto& [pageNumber, page] : level.describedPages) {
      for (const MenuOption& o : page.options) {
        std::string commands = o.commandString.str();
        if (commands.empty()) continue;
        ++options;
        if (o.optionText.str() == "Log out") continue;  // its batch alone ends the session
        const std::size_t separator = commands.rfind('\xFE');
        const std::string last = separator == std::string::npos ? commands : commands.substr(separator + 1);
        // A batch ends by handing back to the menus; [J] and [R] never leave them.
        EXPECT_TRUE(last.rfind("[L] ", 0) == 0 || last.rfind("[X] ", 0) == 0 || last.rfind("[J] ", 0) == 0 ||
                    (last.rfind("[R] ", 0) == 0 && commands.find('\xFE') == std::string::npos))
            << o.optionText.str() << ": " << last;
      }
    }
  }
  EXPECT_GE(options, 8);
}

}  // namespace
}  // namespace qv
