/*
 * Checks how the settings file is read into SettingsTables and written back, on a scripted machine
 * that supplies the disk, clock and screen. Most tests take the lines of fixtureLines, change a
 * few by index, store them through writeFile and call read, then look at the tables or at the file
 * written from them. A file that cannot be used ends the run with a RunEnded exception, which
 * readExpectingHalt catches so that the halt screen can be examined. The later tests cover failed
 * writes, clamped values and two sessions writing the same file.
 */
#include "settings/initialization_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_end.h"
#include "platform/testing/scripted_machine.h"
#include "platform/text_file.h"
#include "screen/screen_kit.h"
#include "settings/settings_tables.h"

namespace qv {
namespace {

using testing::ScriptedDisk;
using testing::ScriptedMachine;

// Ends each line with CR LF, the last one too, so the closing empty string of the fixture becomes
// a blank line in the file. No lines at all give an empty file.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// A settings file as the writer lays it out, written by hand. Colour set 5 has
// 7 in its 15th field (margin) and 1 in its 16th (shadow).
std::vector<std::string> fixtureLines() {
  // Numeric fields are three characters wide with no separator, so "255128" is 255 and 128, and
  // "-12999" is -12 and 999. Tests address lines by zero-based index: [CLR] is 3 with its sets at
  // 4 to 19, the palette rows are 22 and 23, the switches 26, the numerics 29 and the strings 32
  // to 41. Adding or removing a line here shifts those indices.
  return {
      "\x0C",
      "[ QUORVANTELLIS - INITIALIZATION DATA FILE ]",
      "",
      "[CLR]",
      "  1 15  3  0  7  0  1 15  7  1  1  9  1176  0  0",
      "  3  1  3  0  3  0  3  0  3  0  1  9  0 32  0  0",
      "  3  1  3  0  3  0  3  0  3  0  1  9  0 32  0  0",
      "  3  0  1 15  3  0  3  0  3  0  1  9  0 32  0  0",
      "  1  2  3  4  5  6  7  8  9 10 11 12  3254  7  1",
      "  3  0  1 15  3  0  3  0  3  0  1  9  1 32  0  0",
      "  7  0  1 15  7  4  3  0  3  0  1  9  1 32  0  0",
      "  1 15 11 14  1 14  1 11  3  0  1  9  1 32  1  1",
      "  7  0  1 15  7  4  7  1  7  0  1  9  1 32  1  1",
      "  7  0  7  4  7  1  7  1  1 15  1  9  1 32  1  0",
      "  0  7  0 14  0  7  0  7  0  7  0  7  0 32  0  0",
      "  1 15  1 14  1 11  1 11  3  0  1  9  1 32  1  1",
      "  4 15  4 14  4 15  4 15  4 15  1  9  1 32  1  1",
      "  1 14  1 15  1 14  1 14  1 14  1  9  0 32  0  0",
      "  3  0  3 15  3  1  3 15  7  0  1  9  2 32  1  1",
      "255128  3 14  1 11  1 15  3  0  1  9  4219  1  1",
      "",
      "[REG]",
      "  0  1  2  3  4  5 20  7 56 57 58 59 60 61 62 63",
      " 63 62 61 60 59 58 57 56  7 20  5  4  3  2  1  0",
      "",
      "[SWI]",
      "  1  0  1  0  1  0  0  1  0  1",
      "",
      "[SET]",
      "  5  2 99 50 90 10 10-12999  0",
      "",
      "[STR]",
      "Resting...  press a key",
      "/bin/sh",
      "",
      "third string",
      "",
      "",
      "",
      "",
      "",
      "tenth",
      "",
  };
}

class InitializationFileTest : public ::testing::Test {
 protected:
  void writeFile(const std::vector<std::string>& lines) { machine.ownDirectory->write("QVC.INI", joinLines(lines)); }
  void read() { readInitializationFile("QVC.INI", tables, machine.disk, kit); }
  // Reads a file that must stop the run; returns row 2 of the halt screen.
  std::string readExpectingHalt() {
    // Keeps the latest pause and not the first, since conversion messages pause the clock too and
    // may come before the halt.
    std::uint32_t lastPause = 0;
    machine.clock.onPause = [&](std::uint32_t ms) { lastPause = ms; };
    try {
      read();
    } catch (const RunEnded& end) {
      // The callback holds a reference to the local lastPause, so it is removed on both ways out,
      // before that variable goes out of scope.
      machine.clock.onPause = nullptr;
      EXPECT_EQ(end.exitCode, 0);
      EXPECT_EQ(lastPause, 2500u);
      return machine.video.row(2);
    }
    machine.clock.onPause = nullptr;
    ADD_FAILURE() << "the run went on";
    return {};
  }

  // Declared before kit, because members are built in declaration order and kit is constructed
  // from this machine.
  ScriptedMachine machine;
  ScreenKit kit{machine.machine()};
  SettingsTables tables;
};

// The whole 80-column row, trailing blanks included, because the tests compare complete screen
// rows.
const std::string corruptRow = "Initialization Master File is Corrupt...    System Halted!!!                    ";

TEST_F(InitializationFileTest, ReadsTheTablesAndWritesThemBackByteForByte) {
  writeFile(fixtureLines());
  read();

  EXPECT_EQ(tables.colourSet(1).fillChar, 176);
  const ColourSet& five = tables.colourSet(5);
  // byte(i) counts the first twelve fields from 0, and the fixture stores 1 to 12 there, so a
  // swapped or skipped field shows up at once.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(five.byte(i), i + 1);
  EXPECT_EQ(five.frameStyle, 3);
  EXPECT_EQ(five.fillChar, 254);
  EXPECT_EQ(five.margin, 7);
  EXPECT_EQ(five.shadow, 1);
  // The first field is the background and the second the foreground. These two fill all three
  // characters each, which shows that fields are cut by width and not at blanks.
  EXPECT_EQ(tables.colourSet(16).bodyBack, 255);
  EXPECT_EQ(tables.colourSet(16).bodyFore, 128);
  // Palette rows and their entries count from 0, while colour sets, switches, numerics and strings
  // count from 1.
  EXPECT_EQ(tables.paletteRow(0)[6], 20);
  EXPECT_EQ(tables.paletteRow(1)[0], 63);
  std::vector<bool> on;
  for (int n = 1; n <= 10; ++n) on.push_back(tables.switchOn(n));
  EXPECT_EQ(on, (std::vector<bool>{true, false, true, false, true, false, false, true, false, true}));
  EXPECT_EQ(tables.numeric(3), 99);
  EXPECT_EQ(tables.numeric(8), -12);
  EXPECT_EQ(tables.numeric(9), 999);
  EXPECT_EQ(tables.string(1), "Resting...  press a key");
  EXPECT_EQ(tables.string(2), "/bin/sh");
  EXPECT_EQ(tables.string(4), "third string");
  EXPECT_EQ(tables.string(10), "tenth");
  EXPECT_EQ(tables.activePaletteRow(), 1);

  ASSERT_EQ(writeInitializationFile("QVC.INI", tables, machine.disk), dos::ok);
  EXPECT_EQ(machine.ownDirectory->read("QVC.INI"), joinLines(fixtureLines()));
  // The writer must leave no QVC.$$$ behind, on success as well as after a failure.
  EXPECT_FALSE(machine.ownDirectory->exists("QVC.$$$"));
}

TEST_F(InitializationFileTest, HeadersAreSearchedSoTheTitleLineMayChangeOrGo) {
  std::vector<std::string> lines = fixtureLines();
  lines[1] = "my own settings";
  lines.erase(lines.begin());
  lines.insert(lines.begin() + 1, "a remark before the colours");
  writeFile(lines);
  read();
  EXPECT_EQ(tables.colourSet(5).shadow, 1);
  EXPECT_EQ(tables.string(2), "/bin/sh");
}

// No file is written first, so the read finds none. The message differs from the one for a corrupt
// file, and row 1 above it must be blank.
TEST_F(InitializationFileTest, AMissingFileHaltsTheRun) {
  EXPECT_EQ(readExpectingHalt(), "Initialization Master File is Missing...    System Halted!!!                    ");
  EXPECT_EQ(machine.video.row(1), std::string(80, ' '));
}

TEST_F(InitializationFileTest, AHeaderThatIsAbsentOrLastMakesTheFileCorrupt) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  std::vector<std::string> full = fixtureLines();
  std::vector<std::string> noSwitches = full;
  noSwitches[25] = "[SWITCHES]";
  // Keeps indices 0 to 31, so the file stops right at [STR] with no string after it.
  std::vector<std::string> stringsLast(full.begin(), full.begin() + 32);
  std::vector<std::string> lowerCase = full;
  lowerCase[3] = "[clr]";
  // Keeps [CLR] and the first six of the sixteen colour sets.
  std::vector<std::string> shortColours(full.begin(), full.begin() + 10);  // [REG] never comes
  std::vector<Case> cases{{"switch header renamed", noSwitches},
                          {"[STR] is the last line", stringsLast},
                          {"header in small letters", lowerCase},
                          {"file ends among the colour sets", shortColours},
                          {"empty file", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(c.lines);
    EXPECT_EQ(readExpectingHalt(), corruptRow);
  }
}

TEST_F(InitializationFileTest, FieldsThatAreNotNumbersReadAsZeroWithTheConversionMessage) {
  std::vector<std::string> lines = fixtureLines();
  lines[4] = "  1 x5  3  0  7  0  1 15  7  1  1  9  1176     0";   // field 2 and field 15 (margin) bad
  lines[22] = "  0  1  2  3  4  5 20  7 56 57 58 59 60 61 62 zz";  // palette: no message
  // Switches 1 to 5 read "  0", "0  ", three blanks, " 0 " and "  0". A switch is off for a zero
  // in the third column; the misplaced zeros and the blank field count as on.
  lines[26] = std::string("  0") + "0  " + "   " + " 0 " + "  0" + "  0  0  0  0  0";
  lines[29] = "  5  2 99 ab 90 10 10-12999  0";
  writeFile(lines);
  std::vector<std::string> seen;
  // Records the length of each pause with the text on row 25 at that moment, so an unexpected
  // pause or message would also make the comparison fail.
  machine.clock.onPause = [&](std::uint32_t ms) {
    seen.push_back(std::to_string(ms) + ":" + machine.video.text(3, 25, 18));
  };
  read();
  EXPECT_EQ(tables.colourSet(1).bodyFore, 0);
  EXPECT_EQ(tables.colourSet(1).margin, 0);
  EXPECT_EQ(tables.colourSet(1).shadow, 0);
  EXPECT_EQ(tables.colourSet(1).fillChar, 176);
  EXPECT_EQ(tables.paletteRow(0)[15], 0);
  EXPECT_EQ(tables.numeric(4), 0);
  EXPECT_EQ(tables.numeric(5), 90);
  EXPECT_FALSE(tables.switchOn(1));
  EXPECT_TRUE(tables.switchOn(2));
  EXPECT_TRUE(tables.switchOn(3));
  EXPECT_TRUE(tables.switchOn(4));
  EXPECT_FALSE(tables.switchOn(5));
  // One message per bad colour or numeric field, none for the palette.
  EXPECT_EQ(seen, std::vector<std::string>(3, "30: Conversion Error "));
  // The message text is blanked after its pause, but its colours stay on the cells from column 3
  // to 20.
  EXPECT_EQ(machine.video.text(3, 25, 18), std::string(18, ' '));
  EXPECT_EQ(machine.video.attr(3, 25), 0x4F);
  EXPECT_EQ(machine.video.attr(20, 25), 0x4F);
}

TEST_F(InitializationFileTest, LinesAreReadUpToTheir80thCharacter) {
  std::vector<std::string> lines = fixtureLines();
  lines[32] = std::string(80, 'a') + "tail";
  // The line has 16 fields of 3, or 48 characters. With 32 blanks it reaches 80, so "999" begins
  // at the 81st and must not disturb the last field, shadow.
  lines[4] += std::string(32, ' ') + "999";  // beyond the 16 fields and the cut
  writeFile(lines);
  read();
  EXPECT_EQ(tables.string(1), std::string(80, 'a'));
  EXPECT_EQ(tables.colourSet(1).shadow, 0);
}

TEST_F(InitializationFileTest, AFailedWriteLeavesTheOldFile) {
  writeFile(fixtureLines());
  read();
  tables.setNumeric(1, 30);
  const std::string before = machine.ownDirectory->read("QVC.INI");
  for (ScriptedDisk::Operation step :
       {ScriptedDisk::Operation::create, ScriptedDisk::Operation::write, ScriptedDisk::Operation::replace}) {
    // Fails one step per round: creating the file, writing it, or replacing the old one. In each
    // case the old bytes must survive and QVC.$$$ must be gone.
    machine.disk.failNext(step, step == ScriptedDisk::Operation::write ? dos::diskWriteError : dos::accessDenied);
    EXPECT_NE(writeInitializationFile("QVC.INI", tables, machine.disk), dos::ok);
    EXPECT_EQ(machine.ownDirectory->read("QVC.INI"), before);
    EXPECT_FALSE(machine.ownDirectory->exists("QVC.$$$"));
  }
  // A failed write does not undo the change in memory, so it can still be saved later.
  EXPECT_EQ(tables.numeric(1), 30);
}

TEST_F(InitializationFileTest, NumbersThatDoNotFitThreeCharactersAreClampedSoTheFileReadsBack) {
  writeFile(fixtureLines());
  read();
  tables.setNumeric(1, 1500);
  tables.setNumeric(2, -300);
  // CR, LF and Ctrl-Z each become one blank. A line break kept in the string would push string 4
  // and those after it down a line.
  tables.setString(3, "line\r\nbreak\x1a");
  ASSERT_EQ(writeInitializationFile("QVC.INI", tables, machine.disk), dos::ok);
  SettingsTables again;
  readInitializationFile("QVC.INI", again, machine.disk, kit);
  EXPECT_EQ(again.numeric(1), 999);
  EXPECT_EQ(again.numeric(2), -99);
  EXPECT_EQ(again.numeric(3), 99);
  EXPECT_EQ(again.string(3), "line  break ");
  EXPECT_EQ(again.string(4), "third string");
}

// Two sessions change settings at once: each write keeps the other's change,
// also one made while this session waits for the lock.
TEST_F(InitializationFileTest, WritesOfTwoSessionsKeepEachOthersChanges) {
  writeFile(fixtureLines());
  read();
  // The tables as read are kept beside the edited ones, so the writer can tell which fields this
  // session changed.
  SettingsTables asRead = tables;
  SettingsTables other, otherAsRead;
  readInitializationFile("QVC.INI", other, machine.disk, kit);
  otherAsRead = other;

  other.setNumeric(1, 30);
  other.colourSet(2).bodyFore = 14;
  ASSERT_EQ(writeInitializationFile("QVC.INI", other, otherAsRead, machine.disk), dos::ok);
  tables.setSwitch(2, true);
  // The other session changed bodyFore of this same set. Both values must survive, so changes are
  // merged by field and not by whole colour set.
  tables.colourSet(2).bodyBack = 4;
  // The change lands while our write waits for the lock, so the writer has to take the file's
  // contents after it gets the lock, or "/bin/bash" would be lost.
  machine.disk.holdLockAsAnotherSession([this] {
    std::vector<std::string> lines = splitTextLines(machine.ownDirectory->read("QVC.INI"));
    lines[33] = "/bin/bash";  // string 2, as their write left it
    writeFile(lines);
  });
  ASSERT_EQ(writeInitializationFile("QVC.INI", tables, asRead, machine.disk), dos::ok);
  EXPECT_EQ(machine.disk.lockWaits(), 1);

  SettingsTables again;
  readInitializationFile("QVC.INI", again, machine.disk, kit);
  EXPECT_TRUE(again.switchOn(2));
  EXPECT_EQ(again.numeric(1), 30);
  EXPECT_EQ(again.colourSet(2).bodyBack, 4);
  EXPECT_EQ(again.colourSet(2).bodyFore, 14);
  EXPECT_EQ(again.string(2), "/bin/bash");
  // Our tables are the file now: the next write of ours takes nothing back.
  EXPECT_EQ(tables.numeric(1), 30);
  // The as-read copy must be brought up to date with the tables. Otherwise values merged from the
  // other session would look like our own changes at the next write.
  EXPECT_EQ(asRead.string(2), "/bin/bash");

  // A file gone meanwhile is written from our tables alone.
  std::remove(machine.ownDirectory->file("QVC.INI").c_str());
  tables.setNumeric(2, 7);
  ASSERT_EQ(writeInitializationFile("QVC.INI", tables, asRead, machine.disk), dos::ok);
  readInitializationFile("QVC.INI", again, machine.disk, kit);
  EXPECT_EQ(again.numeric(2), 7);
  // The 30 came from the other session and now lives on in our merged tables, although the file
  // that held it is gone.
  EXPECT_EQ(again.numeric(1), 30);
}

TEST(SuppliedSettingsFiles, ReadAndWriteBackUnchanged) {
  for (const char* name : {"QVC.INI", "QVM.INI"}) {
    SCOPED_TRACE(name);
    ScriptedMachine machine;
    machine.ownDirectory->copyFrom(std::string(QV_SOURCE_DIR) + "/data/" + name, name);
    ScreenKit kit{machine.machine()};
    SettingsTables tables;
    readInitializationFile(name, tables, machine.disk, kit);
    // A conversion message pauses for 30 ms, so a clock still at 0 shows that none appeared.
    EXPECT_EQ(machine.clock.elapsedMilliseconds(), 0u) << "no conversion message";
    EXPECT_EQ(tables.string(2), "/bin/sh");
    EXPECT_GE(tables.numeric(1), 1);
    EXPECT_EQ(tables.numeric(4), 50);
    EXPECT_EQ(tables.numeric(5), 90);
    const std::string original = machine.ownDirectory->read(name);
    ASSERT_EQ(writeInitializationFile(name, tables, machine.disk), dos::ok);
    EXPECT_EQ(machine.ownDirectory->read(name), original);
  }
}

}  // namespace
}  // namespace qv
