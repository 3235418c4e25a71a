/*
 * Checks the text form of the menus in both directions. Text is split into lines, read by
 * MenuDescriptionReader into records and written by writeMenuFiles() as the menu data files;
 * readMenuFiles() and describeMenus() lead back from the files to text. The first part covers
 * wrong input and its messages, the next the bytes on disk and how the system loads them, and the
 * last sends whole directories through export and import. Bytes behind the end of a stored text
 * are undefined, so the comparisons of loaded records clear them first.
 */
#include "menu/menu_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "menu/menu_files.h"
#include "platform/posix/host_disk.h"
#include "platform/testing/scripted_machine.h"
#include "platform/text_file.h"

namespace qv {
namespace {

std::vector<std::string> lines(const std::string& text) { return splitTextLines(text); }

// The messages are compared as a complete list in order, so an additional or repeated message
// fails a case just as a missing one does.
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
        BadCase{"UnknownSection",
                "[pages 1 1]\n",
                {"line 1: unknown section; expected [page L P], [box L P B] or [option L P B O]"}},
        BadCase{"TooFewNumbers", "[page 1]\n", {"line 1: [page] takes 2 numbers: [page L P]"}},
        BadCase{"TooManyNumbers", "[option 1 1 1 1 1]\n", {"line 1: [option] takes 4 numbers: [option L P B O]"}},
        BadCase{"LevelOutOfRange", "[page 100 1]\n", {"line 1: level \"100\" is not a number from 1 to 99"}},
        BadCase{"PageZero", "[box 1 0 1]\n", {"line 1: page \"0\" is not a number from 1 to 9"}},
        BadCase{"BoxSeven", "[box 1 1 7]\n", {"line 1: box \"7\" is not a number from 1 to 6"}},
        BadCase{"OptionNotANumber", "[option 1 1 1 x]\n", {"line 1: option \"x\" is not a number from 1 to 16"}},
        BadCase{"NoEquals", "[page 1 1]\ntitle Main\n", {"line 2: expected \"key = value\" or a [section]"}},
        BadCase{"UnknownPageKey",
                "[page 1 1]\ncolour = 4\n",
                {"line 2: unknown key \"colour\" here; expected \"title\" or \"button\""}},
        BadCase{"UnknownOptionKey",
                option + "txt = a\n",
                {"line 2: unknown key \"txt\" here; expected \"text\", \"info\", \"command\", \"level\" or \"code\""}},
        BadCase{"KeyTwice", "[page 1 1]\ntitle = a\n\ntitle = b\n", {"line 4: \"title\" is given already at line 2"}},
        BadCase{"SectionTwice", "[page 1 1]\n[page 01 1]\n", {"line 2: [page 1 1] is described already at line 1"}},
        BadCase{
            "PadTooLong", "[box 1 1 1]\npad = ABCDEFGHIJK\n", {"line 2: \"pad\" is 11 characters long; at most 10"}},
        BadCase{"CommandTooLong",
                option + "command = " + eighty + "c\n",
                {"line 2: \"command\" is 81 characters long; at most 80"}},
        BadCase{"CommandsTooLongTogether",
                option + "command = " + eighty + "\ncommand = " + eighty + "\ncommand = " + eighty +
                    "\ncommand = " + eighty + "\n",
                {"line 5: the commands of this option come to more than 255 characters"}},
        BadCase{"EmptyCommand",
                option + "command =\n",
                {"line 2: an empty command would end the command list; leave the line out"}},
        BadCase{"SeparatorInCommand",
                option + "command = DIR \xE2\x96\xA0 CLS\n",
                {"line 2: a command cannot hold \"\xE2\x96\xA0\"; give each command its own \"command =\" line"}},
        BadCase{"LevelTooHigh", option + "level = 100\n", {"line 2: \"level\" is a number from 0 to 99"}},
        BadCase{"LevelNegative", option + "level = -1\n", {"line 2: \"level\" is a number from 0 to 99"}},
        BadCase{"NoGlyph",
                option + "text = \xE6\x97\xA5\n",
                {"line 2: \"text\" holds a character that code page 437 cannot show"}},
        BadCase{"BrokenUtf8",
                option + "text = \xFF\n",
                {"line 2: \"text\" holds a character that code page 437 cannot show"}},
        BadCase{"ControlCharacter",
                option + "info = a\x01"
                         "b\n",
                {"line 2: \"info\" holds a control character"}},
        BadCase{"ExactNotQuoted",
                option + "text.exact = abc\n",
                {"line 2: \"text.exact\" takes a text between double quotes"}},
        BadCase{"ExactUnknownEscape",
                option + "text.exact = \"a\\tb\"\n",
                {"line 2: \"text.exact\" holds an escape other than \\\", \\\\ and \\xHH"}},
        BadCase{"ExactBareQuote",
                option + "text.exact = \"a\"b\"\n",
                {"line 2: \"text.exact\" holds a \" that is not written \\\""}},
        BadCase{"ExactTooLong",
                "[box 1 1 1]\npad.exact = \"ABCDEFGHIJ\\x00\"\n",
                {"line 2: \"pad.exact\" is 11 characters long; at most 10"}},
        BadCase{"ExactSeparator",
                option + "command.exact = \"a\\xFEb\"\n",
                {"line 2: a command cannot hold \"\xE2\x96\xA0\"; give each command its own \"command =\" line"}},
        BadCase{"ExactKeyGivenTwice",
                "[page 1 1]\ntitle = a\ntitle.exact = \" a\"\n",
                {"line 3: \"title\" is given already at line 2"}},
        BadCase{"NoExactLayout",
                "[page 1 1]\nlayout.exact = 1\n",
                {"line 2: unknown key \"layout.exact\" here; expected \"title\" or \"button\""}},
        BadCase{"LayoutCount", "[box 1 1 1]\nlayout = 1 2 3\n", {"line 2: \"layout\" takes 10 numbers from 0 to 255"}},
        BadCase{
            "LayoutByte", "[page 1 1]\nlayout = 1 2 3 4 256\n", {"line 2: \"layout\" takes 5 numbers from 0 to 255"}},
        BadCase{"OptionsByte", "[box 1 1 1]\noptions = 256\n", {"line 2: \"options\" is a number from 0 to 255"}},
        BadCase{
            "LevelExactByte", option + "level.exact = 300\n", {"line 2: \"level.exact\" is a number from 0 to 255"}},
        // Entries under a wrong header are not checked again; every other error is reported.
        BadCase{"AllErrorsOnce",
                "[pages 1 1]\ntitle = x\nbogus = y\n[page 1 1]\nbutton = ABCDEFGHIJKLM\nnonsense\n",
                {"line 1: unknown section; expected [page L P], [box L P B] or [option L P B O]",
                 "line 5: \"button\" is 13 characters long; at most 12",
                 "line 6: expected \"key = value\" or a [section]"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The text begins with a UTF-8 byte order mark and mixes capitals, tabs and blanks in headers and
// keys, none of which may matter. Option 3 of the box comes before option 1 and option 2 is
// missing, so neither order nor completeness is required. The last section has no entries and
// still describes an option.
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
  // Levels and described pages are looked up by their number, while pages, boxes and options are
  // arrays that start at 0. An option's index is (box - 1) * 16 + option - 1, so option 1 of box 2
  // is at 16.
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
  // The bare header of option 1 is enough to make the count 1.
  EXPECT_EQ(d.levels.at(2).describedPages.at(3).boxes[0].optionCount, 1);
}

// The record tables, byte by byte, written out by hand.
std::string hand(std::size_t size, std::initializer_list<std::pair<std::size_t, std::string>> parts) {
  // Starts from zeros and lays each part over them at its offset. The parts must lie inside the
  // size, or the string grows and no longer matches. A part given as a literal ends at its first
  // zero byte, so zeros are left to the background.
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
  // Each level has one file for its pages, and each described page has one for its boxes and one
  // for its options, in that order. The digits are the level in two places and then the page.
  EXPECT_EQ(written,
            (std::vector<std::string>{"QV01.BOD", "QV011.POD", "QV011.MOD", "QV02.BOD", "QV023.POD", "QV023.MOD"}));

  const std::string options = dir.read("QV011.MOD");
  // Six boxes of 16 options make 96 records of 350 bytes. In the record checked next, each text
  // has its length in front of it: the two commands with the separator between them come to 9
  // characters, and the code xy1 is stored in capitals.
  ASSERT_EQ(options.size(), 33600u);
  // Box 2, option 3 is record 18.
  EXPECT_EQ(options.substr(18 * 350, 350), hand(350, {{0,
                                                       "\x02"
                                                       "Ab"},
                                                      {25,
                                                       "\x01"
                                                       "I"},
                                                      {86,
                                                       "\x09"
                                                       "DIR\xFE[L] C"},
                                                      {342, "\x07"},
                                                      {343,
                                                       "\x03"
                                                       "XY1"}}));
  // Record 19 is option 4 of box 2, which the sample does not describe, so all of it is zero.
  EXPECT_EQ(options.substr(19 * 350, 350), std::string(350, '\0'));

  const std::string boxes = dir.read("QV011.POD");
  // Six boxes of 22 bytes. The file holds all of them, including those the sample does not
  // mention.
  ASSERT_EQ(boxes.size(), 132u);
  // Box 2: button 14-25 on row 2, window 4; list 14-44 from row 3 to 3 + 3 + 2, window 5; 3 options.
  EXPECT_EQ(boxes.substr(22, 22), hand(22, {{0, "\x0E\x02\x19\x02\x04\x0E\x03\x2C\x08\x05\x03"},
                                            {11,
                                             "\x05"
                                             "Tools"}}));

  const std::string pages = dir.read("QV01.BOD");
  // Nine pages of 70 bytes. In the first one the button text at offset 5 has length 0, and the
  // title begins with its length at offset 18.
  ASSERT_EQ(pages.size(), 630u);
  EXPECT_EQ(pages.substr(0, 70), hand(70, {{0, "\x41\x05\x4F\x06\x07"},
                                           {18,
                                            "\x04"
                                            "Main"}}));
  // One option without any entries still gives a file of full size.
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
  // The callback runs when a data file is not there, which must not happen after the import.
  // FAIL() returns from the function it stands in, so it needs one that returns nothing, as this
  // lambda does.
  MenuFiles files(disk, tables, [](int) { FAIL() << "a menu data file was missing"; });
  MenuLocation location{1, 1, 2, 12};
  // Fills the tables for the given place and corrects the place itself: option 12 does not exist
  // in this box.
  files.loadLocation(location);
  EXPECT_EQ(location.option, 3);  // the box holds three options
  EXPECT_EQ(tables.option(2, 3).commandString.str(), "DIR\xFE[L] C");
  EXPECT_EQ(tables.page(1).title.str(), "Main");
}

// An import into a directory with no room for all of it changes no file:
// half an import would leave a page whose boxes count options it lacks.
TEST(MenuDescription, AnImportIsWrittenWholeOrNotAtAll) {
  MenuDescriptionReader reader;
  ASSERT_TRUE(reader.read(lines(sample)));
  testing::ScriptedMachine m;
  const testing::TemporaryDirectory& dir = *m.ownDirectory;
  std::vector<std::string> written;
  ASSERT_EQ(writeMenuFiles(m.disk, reader.description(), written), dos::ok);
  // The list is copied because the second import uses `written` again.
  const std::vector<std::string> names = written;
  std::map<std::string, std::string> before;
  // Every file gets other contents of the same length, so even one file replaced by the failed
  // import would be noticed.
  for (const std::string& name : names) before[name] = std::string(dir.read(name).size(), 'x');
  for (const auto& [name, bytes] : before) dir.write(name, bytes);

  // The error is set only now, after the first import has created the files that must survive.
  m.disk.failLater(testing::ScriptedDisk::Operation::write, dos::diskWriteError, 2);
  EXPECT_EQ(writeMenuFiles(m.disk, reader.description(), written), dos::diskWriteError);
  for (const auto& [name, bytes] : before) EXPECT_TRUE(dir.read(name) == bytes) << name;
  // The names from the first import must be gone too, as the failed one wrote nothing that stands.
  EXPECT_TRUE(written.empty());
  FoundFile found;
  // No work file may be left in the directory either.
  EXPECT_EQ(m.disk.findFirst("*.$$?", 0, found), dos::noMoreFiles) << found.name;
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
        // The array holds all the options a page can have, and those without a command need no
        // check.
        if (commands.empty()) continue;
        ++options;
        if (o.optionText.str() == "Log out") continue;  // its batch alone ends the session
        // The commands of an option are one string with \xFE between them. For "DIR\xFE[L] C" the
        // last one is "[L] C", and without a separator it is the whole string.
        const std::size_t separator = commands.rfind('\xFE');
        const std::string last = separator == std::string::npos ? commands : commands.substr(separator + 1);
        // A batch ends by handing back to the menus; [J] and [R] never leave them.
        EXPECT_TRUE(last.rfind("[L] ", 0) == 0 || last.rfind("[X] ", 0) == 0 || last.rfind("[J] ", 0) == 0 ||
                    (last.rfind("[R] ", 0) == 0 && commands.find('\xFE') == std::string::npos))
            << o.optionText.str() << ": " << last;
      }
    }
  }
  // Without a lower limit the test would also pass if the loops had found nothing to check.
  EXPECT_GE(options, 8);
}

// --- export: the menu data files as a description, and back

// The records of a menu data file with the bytes beyond each text's length
// cleared: those are undefined, everything else must come back.
struct TextField {
  // The offset is that of the length byte and the room counts the characters behind it, so a field
  // takes room + 1 bytes.
  std::size_t offset, room;
};
std::string defined(std::string bytes, std::size_t recordSize, const std::vector<TextField>& texts) {
  // Goes through whole records only, so a piece at the end that is shorter than a record stays as
  // it is.
  for (std::size_t r = 0; r + recordSize <= bytes.size(); r += recordSize) {
    for (const TextField& t : texts) {
      // The cast keeps lengths above 127 from turning negative, and the limit keeps a length
      // greater than the room inside the field. A code of length 3 at offset 343 with room for 6
      // has bytes 347 to 349 cleared.
      const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(bytes[r + t.offset]), t.room);
      for (std::size_t i = length; i < t.room; ++i) bytes[r + t.offset + 1 + i] = '\0';
    }
  }
  return bytes;
}
const std::vector<TextField> pageTexts{{5, 12}, {18, 51}};
const std::vector<TextField> boxTexts{{11, 10}};
// The fields follow one another: 0 + 1 + 24 is 25, 25 + 1 + 60 is 86, and 86 + 1 + 255 is 342, the
// level byte. The code begins behind it and ends the record at 350.
const std::vector<TextField> optionTexts{{0, 24}, {25, 60}, {86, 255}, {343, 6}};

template <typename Record>
std::string bytesOf(const Record& r) {
  // Copies the record as it lies in memory. This gives a file record only as long as the struct
  // has exactly the file's layout, without padding.
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Every record the system would load at every level and page: the file's, or
// the defaults a first visit creates where there is no file.
std::map<std::string, std::string> loadedRecords(const testing::TemporaryDirectory& dir) {
  std::map<std::string, std::string> all;
  auto take = [&](const std::string& name, const std::string& defaults, std::size_t size,
                  const std::vector<TextField>& texts) {
    // A file that is not there counts as one full of defaults, so a directory that lacks it
    // compares equal to one that has it untouched.
    all[name] = defined(dir.exists(name) ? dir.read(name) : defaults, size, texts);
  };
  for (int l = 1; l <= 99; ++l) {
    std::string pages;
    for (int p = 1; p <= 9; ++p) pages += bytesOf(MenuPage::defaults(p));
    // The page file belongs to the whole level, which is why the page number is 0 here and 1 to 9
    // for the other two kinds.
    take(menuDataFileName(MenuFileKind::buttons, l, 0), pages, 70, pageTexts);
    std::string boxes;
    for (int b = 1; b <= 6; ++b) boxes += bytesOf(MenuBox::defaults(b));
    for (int p = 1; p <= 9; ++p) {
      take(menuDataFileName(MenuFileKind::boxes, l, p), boxes, 22, boxTexts);
      // Options have no numbered defaults: an undescribed record is zero throughout, so 96 empty
      // ones stand for the file.
      take(menuDataFileName(MenuFileKind::options, l, p), std::string(96 * 350, '\0'), 350, optionTexts);
    }
  }
  return all;
}

// Export from `from`, import the text into a fresh directory: the text and where it went.
std::vector<std::string> roundTrip(const testing::TemporaryDirectory& from, const testing::TemporaryDirectory& to) {
  // EXPECT is used throughout because this function returns a value, and ASSERT works only in one
  // that returns nothing.
  HostDisk source(from.path());
  MenuDescription exported;
  std::string failed;
  EXPECT_EQ(readMenuFiles(source, exported, failed), dos::ok) << failed;
  std::vector<std::string> text = describeMenus(exported);
  std::string utf8;
  // The lines are joined and split again, so the text goes through the same steps as one read from
  // a file.
  for (const std::string& l : text) utf8 += l + "\n";
  MenuDescriptionReader reader;
  // The message is built only when there is an error, as front() on an empty list is undefined.
  EXPECT_TRUE(reader.read(lines(utf8))) << (reader.errors().empty() ? "" : reader.errors().front().text());
  HostDisk target(to.path());
  std::vector<std::string> written;
  EXPECT_EQ(writeMenuFiles(target, reader.description(), written), dos::ok);
  return text;
}

TEST(MenuExport, TheDemoMenusComeBackByteForByte) {
  testing::TemporaryDirectory built, back;
  HostDisk disk(QV_SOURCE_DIR);
  std::vector<std::string> text;
  ASSERT_EQ(readTextLines(disk, "data/demo/menus.txt", text), dos::ok);
  MenuDescriptionReader reader;
  ASSERT_TRUE(reader.read(text));
  HostDisk builtDisk(built.path());
  std::vector<std::string> written;
  ASSERT_EQ(writeMenuFiles(builtDisk, reader.description(), written), dos::ok);

  const std::vector<std::string> exported = roundTrip(built, back);
  // The bytes are compared directly, without clearing anything, because both directories were
  // written by writeMenuFiles().
  for (const std::string& name : written) EXPECT_EQ(back.read(name), built.read(name)) << name;
  // Plain where plain keeps every byte: nothing of the demo needs the exact form.
  for (const std::string& line : exported) EXPECT_EQ(line.find(".exact"), std::string::npos) << line;
}

// Every text at its full length, code-page-437 characters, blanks at the ends,
// the bytes a plain text cannot carry, odd layouts and counts.
struct FullPage {
  testing::TemporaryDirectory dir;

  // Repeats the characters until the room is full and cuts off the rest, so the text can end in
  // the middle of a repetition.
  static std::string text(std::size_t room, const std::string& chars) {
    std::string t = chars;
    while (t.size() < room) t += chars;
    return pascal(t.substr(0, room), room);
  }
  // Gives room + 1 bytes: the length, the text and a filler. The text must not be longer than the
  // room, or the length of the filler would wrap round.
  static std::string pascal(const std::string& t, std::size_t room) {
    // Undefined bytes beyond the length: they need not come back.
    std::string out = std::string(1, static_cast<char>(t.size())) + t + std::string(room - t.size(), '\x5A');
    return out;
  }

  FullPage() {
    std::string pages;
    for (int p = 1; p <= 9; ++p) {
      std::string r = bytesOf(MenuPage::defaults(p));
      // The replaced stretch is one longer than the room because of the length byte, and the text
      // is just as long, so the record keeps its size.
      if (p == 1) r.replace(5, 13, text(12, "Btn\xC9\xCD\xBB"));
      if (p == 1) r.replace(18, 52, text(51, "Title \x82\x81\xE1\xFE\x01\x7F\xFF "));
      if (p == 3) r.replace(0, 5, std::string("\x01\x02\x03\x04\x09"));  // a layout of its own
      // Blanks at the ends would be trimmed from a plain value, so this title has to come out in
      // the exact form.
      if (p == 4) r.replace(18, 52, pascal("  centred by hand  ", 51));
      pages += r;
    }
    dir.write("QV07.BOD", pages);

    std::string boxes;
    // The counts do not follow from the options below: box 3 counts 3 but holds option 10, box 4
    // counts five blank lines, and box 5 counts none but holds option 1. An export that derived
    // the count would lose them.
    const int counts[] = {16, 16, 3, 5, 0, 16};
    for (int b = 1; b <= 6; ++b) {
      std::string r = bytesOf(MenuBox::defaults(b));
      r[10] = static_cast<char>(counts[b - 1]);
      // The list's bottom follows the count as in an untouched box, for example 3 + 16 + 2 = 21.
      // Only box 6 gets a layout of its own below, which overwrites this byte as well.
      r[8] = static_cast<char>(3 + counts[b - 1] + 2);
      // The length 4 is given because the literal begins with a zero byte and would otherwise be
      // taken as empty.
      r.replace(11, 11, text(10, b == 2 ? std::string("\0pad", 4) : "Pad\xB0\xB1\xB2"));
      if (b == 6) r.replace(0, 10, std::string("\x02\x03\x10\x03\x09\x20\x04\x40\x30\x0A"));
      boxes += r;
    }
    dir.write("QV073.POD", boxes);

    std::string options;
    for (int b = 1; b <= 6; ++b) {
      for (int o = 1; o <= 16; ++o) {
        std::string r(350, '\0');
        // Blank are all of box 4, all but option 10 of box 3 and all but option 1 of box 5.
        const bool blank = (b == 3 && o != 10) || (b == 4) || (b == 5 && o != 1);
        if (!blank) {
          const std::string n = std::to_string(b) + "." + std::to_string(o) + " ";
          r.replace(0, 25, text(24, n + "Opt\xA4\xA5 \x9C"));
          r.replace(25, 61, text(60, n + "Info \xDB\xB2\xB1\xB0 "));
          // Commands: a long one, one with blanks at both ends, an empty one, one of 80.
          std::string commands =
              "COPY " + std::string(95, 'X') + "\xFE" + "  DIR  " + "\xFE\xFE" + std::string(80, 'Y');
          // The commands so far are 100 + 1 + 7 + 2 + 80 = 190 characters. One separator and 64
          // Z's bring them to 255, the most the field can hold.
          commands += "\xFE" + std::string(255 - commands.size() - 1, 'Z');
          r.replace(86, 256, pascal(commands, 255));
          // A plain level goes up to 99, so 150 needs the exact form and 99 is the last that does
          // not.
          r[342] = static_cast<char>(o == 1 ? 150 : 99);
          // A plain code is stored in capitals, so small letters survive only in the exact form.
          r.replace(343, 7, text(6, o == 2 ? "lower" : o == 3 ? "." : "C\x8E\x99"));
        }
        options += r;
      }
    }
    dir.write("QV073.MOD", options);
    dir.write("QV082.MOD", std::string(96 * 350, '\0'));  // options without their boxes
  }
};

TEST(MenuExport, APageWithEveryFieldAtItsFullLengthComesBack) {
  FullPage page;
  testing::TemporaryDirectory back;
  const std::vector<std::string> text = roundTrip(page.dir, back);
  // Compares what the system would load and not the files themselves, since the import may leave
  // out a file that holds only defaults.
  EXPECT_EQ(loadedRecords(back), loadedRecords(page.dir));

  // Looks for the complete line, so a plain value does not pass for an exact one or the other way
  // round.
  auto has = [&](const std::string& line) { return std::find(text.begin(), text.end(), line) != text.end(); };
  // One repetition is 14 characters long. The 51 of the title take three of them and 9 characters
  // more, so the line below ends after the third special character and without a blank.
  const std::string title =
      "Title \xC3\xA9\xC3\xBC\xC3\x9F\xE2\x96\xA0\xE2\x98\xBA\xE2\x8C\x82\xC2\xA0 ";  // code page 437 as UTF-8
  EXPECT_TRUE(has("title = " + title + title + title + "Title \xC3\xA9\xC3\xBC\xC3\x9F"));
  EXPECT_TRUE(has("title.exact = \"  centred by hand  \""));
  EXPECT_TRUE(has("pad.exact = \"\\x00pad\\x00pad\\x00p\""));
  EXPECT_TRUE(has("pad = Pad\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93Pad\xE2\x96\x91"));
  EXPECT_TRUE(has("command.exact = \"  DIR  \""));
  EXPECT_TRUE(has("command.exact = \"\""));
  // Exactly 80 characters, the longest command that the plain form accepts.
  EXPECT_TRUE(has("command = " + std::string(80, 'Y')));
  EXPECT_TRUE(has("level.exact = 150"));
  EXPECT_TRUE(has("code.exact = \"lowerl\""));
  EXPECT_TRUE(has("layout = 1 2 3 4 9"));
  EXPECT_TRUE(has("options = 3"));  // box 3 holds option 10 beyond its count
}

TEST(MenuExport, WhatHoldsOnlyDefaultsIsLeftOutAndComesBackAsNoFileAtAll) {
  testing::TemporaryDirectory visited, back;
  HostDisk disk(visited.path());
  MenuTables tables;
  MenuFiles files(disk, tables, [](int) { FAIL() << "cannot create"; });
  MenuLocation location{5, 2, 1, 1};
  files.loadLocation(location);  // a visit creates QV05.BOD, QV052.POD and QV052.MOD
  // Only the heading line may come out, although the visit created three files.
  EXPECT_EQ(roundTrip(visited, back),
            std::vector<std::string>{"# QUORVANTELLIS menus as qvmenu --export wrote them; qvmenu reads them back."});
  // The import of that text describes nothing, and the defaults that stand in for missing files
  // must equal the records the visit created.
  EXPECT_EQ(loadedRecords(back), loadedRecords(visited));
}

TEST(MenuExport, AShortFileIsNamedAndNothingIsDescribed) {
  testing::TemporaryDirectory dir;
  dir.write("QV01.BOD", std::string(630, '\0'));
  // One byte short of the 132 that six boxes take, while the page file above has its full 630. The
  // error must therefore name this file.
  dir.write("QV011.POD", std::string(131, '\0'));
  HostDisk disk(dir.path());
  MenuDescription description;
  std::string failed;
  EXPECT_EQ(readMenuFiles(disk, description, failed), dos::readPastEnd);
  EXPECT_EQ(failed, "QV011.POD");
}

}  // namespace
}  // namespace qv
