/*
 * Drives the video kit against a scripted adapter and inspects the cells, cursor, palette and
 * retrace waits it leaves behind. Two ways of writing are covered: direct ones that address cells
 * by screen column and row, and text window ones that follow the hardware cursor and stay inside a
 * rectangle. Detection comes first where the outcome depends on the adapter, because it settles
 * the waiting on a CGA and the default colours.
 */
#include "screen/video_kit.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::Adapter;
using testing::ScriptedVideo;

TEST(AdapterDetection, FollowsTheBiosAnswers) {
  struct Case {
    Adapter adapter;
    std::uint8_t mode;
    AdapterType expected;
    std::uint16_t segment;
  };
  const std::vector<Case> cases{
      {Adapter::mda, 7, AdapterType::mda, 0xB000},
      {Adapter::cga, 3, AdapterType::cga, 0xB800},
      {Adapter::egaColour, 3, AdapterType::ega, 0xB800},
      // An EGA on a monochrome monitor is an EGA only in mode 7.
      {Adapter::egaMono, 7, AdapterType::ega, 0xB000},
      {Adapter::egaMono, 3, AdapterType::cga, 0xB800},
      {Adapter::mcga, 3, AdapterType::mcga, 0xB800},
      {Adapter::vga, 3, AdapterType::vga, 0xB800},
      {Adapter::vga, 7, AdapterType::vga, 0xB000},
  };
  for (const Case& c : cases) {
    // Adapter and mode are packed into one number to name the failing case, the mode in the last
    // two digits.
    SCOPED_TRACE(static_cast<int>(c.adapter) * 100 + c.mode);
    ScriptedVideo video;
    video.play(c.adapter, c.mode);
    VideoKit kit(video, video);
    EXPECT_EQ(kit.detectAdapter(), c.expected);
    EXPECT_EQ(kit.videoMode(), c.mode);
    // The segment follows the mode, not the adapter: mode 7 is at 0xB000 and mode 3 at 0xB800.
    EXPECT_EQ(kit.videoSegment(), c.segment);
    // The check follows the detected type, so an EGA on a monochrome monitor in mode 3 gets it
    // too, being taken for a CGA.
    EXPECT_EQ(kit.snowCheck(), c.expected == AdapterType::cga);
  }
}

TEST(VideoKit, WritesCharactersAndAttributesSeparately) {
  ScriptedVideo video;
  VideoKit kit(video, video);
  EXPECT_EQ(VideoKit::makeAttr(15, 4), 0x4F);
  // A background of 17 gives 17 x 16 + 14 = 0x11E, of which 0x1E is kept.
  EXPECT_EQ(VideoKit::makeAttr(14, 16 + 1), 0x1E);  // low eight bits only

  kit.writeAt(10, 5, 0x1E, "Hello");
  EXPECT_EQ(video.text(10, 5, 5), "Hello");
  EXPECT_EQ(video.attr(14, 5), 0x1E);
  // Writes characters alone, so the attributes set by the first call must survive; the next call
  // does the reverse.
  kit.writeCharsAt(11, 5, "ipp");
  EXPECT_EQ(video.text(10, 5, 5), "Hippo");
  EXPECT_EQ(video.attr(12, 5), 0x1E);
  kit.paintAttributes(12, 5, 0x70, 2);
  EXPECT_EQ(video.attr(11, 5), 0x1E);
  EXPECT_EQ(video.attr(12, 5), 0x70);
  EXPECT_EQ(video.attr(13, 5), 0x70);
  EXPECT_EQ(video.attr(14, 5), 0x1E);
  EXPECT_EQ(video.text(10, 5, 5), "Hippo");

  // A text running past column 80 goes on in the next row; past the end of
  // video memory it is dropped.
  kit.writeAt(79, 1, 0x07, "abc");
  EXPECT_EQ(video.text(79, 1, 2), "ab");
  EXPECT_EQ(video.text(1, 2, 1), "c");
  // Two cells are left at this point, so "xy" is stored and the other four characters are dropped.
  kit.writeAt(79, 25, 0x07, "xyz123");
  EXPECT_EQ(video.text(79, 25, 2), "xy");
  kit.writeAt(0, 0, 0x07, "never");
  // Asks for ten cells where one is left; the run is cut at the end of video memory.
  kit.paintAttributes(80, 25, 0x70, 10);
  EXPECT_EQ(video.attr(80, 25), 0x70);
}

TEST(VideoKit, EmptyTextsAndUpsideDownBlocksChangeNothing) {
  ScriptedVideo video;
  VideoKit kit(video, video);
  kit.writeAt(5, 5, 0x1E, "x");
  const auto before = video.cells();
  kit.writeAt(5, 5, 0x4F, "");
  // Here the bottom lies above the top, and in the next call the right edge lies left of the left
  // one; either makes the block empty.
  kit.colourBlock(1, 10, 80, 9, 15, 4);
  kit.colourBlock(10, 1, 9, 25, 15, 4);
  EXPECT_EQ(video.cells(), before);

  // Both corners belong to the block: columns 3 to 5 and rows 2 to 4 change, column 6 and row 5 do
  // not.
  kit.colourBlock(3, 2, 5, 4, 15, 1);
  EXPECT_EQ(video.attr(3, 2), 0x1F);
  EXPECT_EQ(video.attr(5, 4), 0x1F);
  EXPECT_EQ(video.attr(6, 4), 0x07);
  EXPECT_EQ(video.attr(3, 5), 0x07);
}

TEST(VideoKit, EachCellAccessOnACgaWaitsOnce) {
  ScriptedVideo video;
  video.play(Adapter::cga, 3);
  VideoKit kit(video, video);
  // Without detection the kit would not know that it has to wait for the retrace.
  kit.detectAdapter();
  kit.writeAt(1, 1, 7, "four");
  EXPECT_EQ(video.retraceWaits(), 4);
  kit.writeCharsAt(1, 1, "ab");
  kit.paintAttributes(1, 1, 7, 3);
  // Two characters and three attributes add five waits to the four before, so writing half a cell
  // costs as much as a whole one.
  EXPECT_EQ(video.retraceWaits(), 9);
  const VideoKit::Cell cell = kit.cellAt(2, 1);
  EXPECT_EQ(cell.character, 'b');
  EXPECT_EQ(cell.attribute, 7);
  kit.putCell(5, 1, cell);
  EXPECT_EQ(video.text(5, 1, 1), "b");
  // One wait for the read and one for the write.
  EXPECT_EQ(video.retraceWaits(), 11);
  // Beyond video memory: nothing read, nothing written, no wait.
  EXPECT_EQ(kit.cellAt(1, 26).character, 0);
  kit.putCell(1, 26, cell);
  EXPECT_EQ(video.retraceWaits(), 11);
}

TEST(VideoKit, ResetScreenClearsInTheAdaptersDefaultColours) {
  // The MDA and the monochrome EGA are both in mode 7 yet differ in colour, so the default depends
  // on the adapter.
  for (auto [adapter, mode, attribute] : {std::tuple{Adapter::mda, 7, 0x03}, std::tuple{Adapter::vga, 3, 0x07},
                                          std::tuple{Adapter::cga, 3, 0x07}, std::tuple{Adapter::egaMono, 7, 0x07}}) {
    SCOPED_TRACE(static_cast<int>(adapter));
    ScriptedVideo video;
    video.play(adapter, static_cast<std::uint8_t>(mode));
    VideoKit kit(video, video);
    kit.detectAdapter();
    // 2000 characters fill all 80 x 25 cells, so a cell missed by the reset would show.
    kit.writeAt(1, 1, 0x4F, std::string(2000, 'x'));
    kit.screenLimits() = {10, 10, 20, 20};
    kit.resetScreen();
    EXPECT_EQ(kit.screenLimits().right, 80);
    EXPECT_EQ(kit.screenLimits().bottom, 25);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(video.rowBytes(row), std::string(80, ' '));
      EXPECT_EQ(video.attr(1, row), attribute);
      EXPECT_EQ(video.attr(80, row), attribute);
    }
  }
}

TEST(VideoKit, TextWindowWritesAtTheHardwareCursorAndWraps) {
  ScriptedVideo video;
  VideoKit kit(video, video);
  ASSERT_TRUE(kit.setTextWindow(11, 6, 15, 7));
  // Columns outside 1 to 80 are refused and the earlier window stays in force, as the clearing
  // below shows.
  EXPECT_FALSE(kit.setTextWindow(0, 1, 80, 25));
  EXPECT_FALSE(kit.setTextWindow(1, 1, 81, 25));
  kit.setTextColours(14, 1);
  kit.clearWindow();
  EXPECT_EQ(video.attr(11, 6), 0x1E);
  EXPECT_EQ(video.attr(15, 7), 0x1E);
  EXPECT_EQ(video.attr(16, 7), 0x07);
  EXPECT_EQ(video.attr(10, 6), 0x07);

  kit.moveCursor(2, 1);
  // The window is 5 x 2. "abcd" fills columns 2 to 5 of its first row, X wraps to the second, the
  // backspace steps back over it and Y takes its place.
  kit.writeText("abcdX\bY");
  EXPECT_EQ(video.text(11, 6, 5), " abcd");
  EXPECT_EQ(video.text(11, 7, 5), "Y    ");
  int column = 0, row = 0;
  video.cursor(column, row);
  // The hardware cursor counts from the screen corner, the kit from the window corner: 12 = 11 + 2
  // - 1.
  EXPECT_EQ(column, 12);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(kit.cursorColumn(), 2);
  EXPECT_EQ(kit.cursorRow(), 2);

  // A line end at the bottom scrolls the window, and only the window.
  kit.writeAt(16, 7, 0x07, "!");
  kit.writeLine("");
  EXPECT_EQ(video.text(11, 6, 5), "Y    ");
  EXPECT_EQ(video.text(11, 7, 5), "     ");
  EXPECT_EQ(video.text(16, 7, 1), "!");
  kit.moveCursor(9, 1);  // outside the window: ignored
  EXPECT_EQ(kit.cursorColumn(), 1);

  kit.setFullWindow();
  EXPECT_EQ(kit.textWindow().right, 80);
  EXPECT_EQ(kit.textWindow().bottom, 25);
}

TEST(VideoKit, PaletteAndVideoModeAtExit) {
  ScriptedVideo video;
  video.play(Adapter::vga, 3);
  VideoKit kit(video, video);
  kit.detectAdapter();
  std::array<std::uint8_t, 16> row{};
  // Sixteen different values, 63 down to 48, so that a swapped or skipped entry would be noticed.
  for (int i = 0; i < 16; ++i) row[i] = static_cast<std::uint8_t>(63 - i);
  kit.applyPalette(row);
  EXPECT_EQ(video.palette(), row);
  kit.writeAt(1, 1, 0x4F, "x");
  kit.restoreVideoAtExit();
  // Leaving sets the current mode again, which clears the screen and so wipes the cell written
  // above.
  EXPECT_EQ(video.modeSets(), 1);
  EXPECT_EQ(video.videoMode(), 3);
  EXPECT_EQ(video.attr(1, 1), 0x07);
}

}  // namespace
}  // namespace qv
