/*
 * Writes window definition files to the scripted disk, reads them, and checks either the resulting
 * window table or the halt. Lines count only after a marker line; from there each is cut into
 * fixed columns and stored under its window number. A missing or corrupt file shows a message on
 * row 2, waits and ends the run by an exception, which the fixture catches to hand back the
 * message. The last test checks the supplied file against the layouts that depend on it.
 */
#include "screen/window_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_end.h"
#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::ScriptedMachine;

class WindowFileTest : public ::testing::Test {
 protected:
  void writeFile(const std::vector<std::string>& lines) {
    // Each line gets a DOS line end, including the last one.
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    machine.ownDirectory->write("QV.IDF", bytes);
  }
  void read() { readWindowFile("QV.IDF", windows, machine.disk, video, machine.clock); }
  // Returns row 2 of the halt screen.
  std::string readExpectingHalt() {
    try {
      read();
    } catch (const RunEnded& end) {
      EXPECT_EQ(end.exitCode, 0);
      // The halt message stays up for 2.5 seconds. The total counts from the start of the clock,
      // so a test that halts more than once must reset it in between.
      EXPECT_EQ(machine.clock.elapsedMilliseconds(), 2500u);
      // The screen goes when the terminal is given back; the report stays.
      EXPECT_EQ(end.report, trimmedRow(2));
      return trimmedRow(2);
    }
    ADD_FAILURE() << "the run went on";
    return {};
  }
  std::string trimmedRow(int row) {
    std::string text = machine.video.row(row);
    // For a blank row the search returns npos, and npos + 1 wraps to 0, which gives an empty
    // string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  ScriptedMachine machine;
  VideoKit video{machine.video, machine.video};
  SettingsTables settings;
  MemoryBudget memory;
  Windows windows{video, settings, memory, machine.clock};
};

const std::string corrupt = "Window Definition Master File is Corrupt...    System Halted!!!";

TEST_F(WindowFileTest, AMissingFileHaltsTheRun) {
  EXPECT_EQ(readExpectingHalt(), "Window Definition Master File is Missing...    System Halted!!!");
}

TEST_F(WindowFileTest, AFileWithoutADefinitionAfterItsMarkerIsCorrupt) {
  // The marker must match exactly: lower case, a leading blank or a trailing blank makes it an
  // ordinary line. The definitions here come without a valid marker, or the marker without a
  // definition.
  const std::vector<std::vector<std::string>> cases{
      {"[IDF]"},
      {"comment", "[idf]", "   1  1  1  1 80 25"},
      {"   1  1  1  1 80 25", " [IDF]", "[IDF] "},
      {},
  };
  for (const auto& lines : cases) {
    SCOPED_TRACE(lines.empty() ? "empty" : lines.front());
    writeFile(lines);
    // Puts the elapsed time back to zero for the 2500 ms check of the next case.
    machine.clock = {};
    EXPECT_EQ(readExpectingHalt(), corrupt);
  }
}

TEST_F(WindowFileTest, DefinitionsFollowTheMarkerInFixedColumns) {
  std::vector<std::string> lines;
  // Figures ahead of the marker must not be taken for definitions.
  for (int i = 0; i < 20; ++i) lines.push_back("comment line " + std::to_string(i) + "    5  9  9  9  9  9");
  lines.push_back("[IDF]");
  // The window number takes four columns and the five values three each, 4 + 5 x 3 = 19. They are
  // colour set, left, top, right and bottom, so window 5 uses set 2 here.
  lines.push_back("   5  2 10  5 70 20   the comment after column 19 is ignored 99");
  lines.push_back("  13 13 16 18 75 21");
  lines.push_back("   7  7 63  4 80");     // ends after column 16: bottom reads 0
  lines.push_back("   8  8     7 75 17");  // a field of three blanks reads 0
  lines.push_back("   9 x9 20  8 61 16");  // not a number reads 0
  // Of "0012" the first three digits, 001, are used, so this defines window 1 and not 12.
  lines.push_back("0012  1  2  3  4  5");  // four columns, three digits: window 1
  lines.push_back("   2  1  1  1 80  3");
  lines.push_back("   2  2  1  1 80  3");  // a later line replaces an earlier one
  // A blank window number reads 0, which names no window, so a ruled line like this one does no
  // harm.
  lines.push_back(std::string(19, ' ') + std::string(70, '-'));
  writeFile(lines);
  read();
  EXPECT_EQ(windows.windowDef(5), (WindowDef{2, 10, 5, 70, 20}));
  EXPECT_EQ(windows.windowDef(13), (WindowDef{13, 16, 18, 75, 21}));
  EXPECT_EQ(windows.windowDef(7), (WindowDef{7, 63, 4, 80, 0}));
  EXPECT_EQ(windows.windowDef(8), (WindowDef{8, 0, 7, 75, 17}));
  EXPECT_EQ(windows.windowDef(9), (WindowDef{0, 20, 8, 61, 16}));
  EXPECT_EQ(windows.windowDef(1), (WindowDef{1, 2, 3, 4, 5}));
  EXPECT_EQ(windows.windowDef(2), (WindowDef{2, 1, 1, 80, 3}));
  EXPECT_EQ(machine.clock.elapsedMilliseconds(), 0u) << "no message";
}

TEST_F(WindowFileTest, LinesNamingNoWindowOfTheTableAreSkipped) {
  // Set beforehand to show that the file replaces an existing definition completely, including the
  // bottom that its short line leaves at 0.
  windows.defineWindow(16, 16, 8, 7, 74, 19);
  writeFile({"[IDF]", "", "   0  1  1  1 80 25", "  17  1  1  1 80 25", " 255  1  1  1 80 25", "  -1  1  1  1 80 25",
             "  16  1  2  3  4"});
  read();
  EXPECT_EQ(windows.windowDef(16), (WindowDef{1, 2, 3, 4, 0}));
  // The skipped lines must not have landed in another slot.
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(windows.windowDef(n), WindowDef{}) << n;
}

TEST(SuppliedWindowFile, DefinesEveryWindowAndFitsTheScreensThatOpenThem) {
  ScriptedMachine machine;
  // QV_SOURCE_DIR has to be defined by the build; the copy puts the real file where the scripted
  // disk finds it.
  machine.ownDirectory->copyFrom(std::string(QV_SOURCE_DIR) + "/data/QV.IDF", "QV.IDF");
  VideoKit video{machine.video, machine.video};
  SettingsTables settings;
  MemoryBudget memory;
  Windows windows{video, settings, memory, machine.clock};
  readWindowFile("QV.IDF", windows, machine.disk, video, machine.clock);
  for (int n = 1; n <= 16; ++n) {
    const WindowDef& d = windows.windowDef(n);
    SCOPED_TRACE(n);
    EXPECT_EQ(d.colourSet, n);
    EXPECT_GE(d.left, 1);
    EXPECT_GE(d.top, 1);
    // Right and bottom may lie one past the screen, at 81 and 26, as the frame itself stays inside
    // them.
    EXPECT_LE(d.right, 81);
    EXPECT_LE(d.bottom, 26);
    EXPECT_LE(d.left, d.right);
    EXPECT_LE(d.top, d.bottom);
  }
  // Help: 76 columns between the frame sides and 19 text rows.
  const WindowDef& help = windows.windowDef(10);
  // The frame sides are at left + 1 and right - 2, and the columns strictly between them are the
  // difference less one. Rows run from top + 1 to bottom - 2 with both ends counted, hence the + 1
  // below.
  EXPECT_EQ((help.right - 2) - (help.left + 1) - 1, 76);
  EXPECT_GE((help.bottom - 2) - (help.top + 1) + 1, 19);
  // Time: frame along rows 20 and 22, inside columns 46 to 77.
  const WindowDef& time = windows.windowDef(12);
  EXPECT_EQ(time.top, 20);
  EXPECT_EQ(time.bottom - 1, 22);
  EXPECT_EQ(time.left + 2, 46);
  EXPECT_EQ(time.right - 3, 77);
  // Option editor: dividers from column 8 to 73 at rows 12 and 14 (its top + 5 and + 7).
  const WindowDef& editor = windows.windowDef(8);
  EXPECT_EQ(editor.left + 1, 8);
  EXPECT_EQ(editor.right - 2, 73);
  EXPECT_EQ(editor.top + 5, 12);
  // At least one text row must remain between the lower divider, at top + 7, and the bottom frame.
  EXPECT_GE(editor.bottom - 2, editor.top + 8);
}

}  // namespace
}  // namespace qv
