/*
 * Runs the message box, the yes/no question and the fatal file error on an input rig and checks
 * what the user sees, hears and can type. The boxes are gone again when the calls return, so the
 * screen has to be caught while they are up: the pause hook copies it during a long pause, and a
 * key hook copies it when a question first reads input. Comparing the cells from before and after
 * a call then shows that the box left no trace.
 */
#include "screen/messages.h"

#include <gtest/gtest.h>

#include "platform/run_end.h"
#include "screen/input_rig.h"
#include "text/text_helpers.h"

namespace qv::testing {
namespace {

struct MessagesTest : ::testing::Test {
  InputRig rig;
  std::string seen;  // the screen as it was during the longest pause
  std::array<std::uint8_t, videoBytes> seenCells{};

  void SetUp() override {
    rig.paintSomething();
    rig.clock.onPause = [this](std::uint32_t ms) {
      rig.pauses.push_back(ms);
      // The 10 ms gaps between beeps stay below this limit, so the copy comes from the long
      // display pause of 3000 or 4000 ms.
      if (ms >= 150) {
        seen = rig.m.video.screen();
        seenCells = rig.cells();
      }
    };
  }
  // The screen as the first key read finds it.
  void seeAtFirstKey() {
    // A question waits for a key and not for a pause, so the pause hook would miss its box. This
    // must be set before the call that asks.
    rig.m.input.onKeyRead = [this] {
      seenCells = rig.cells();
      rig.m.input.onKeyRead = nullptr;
    };
  }
  // A cell is two bytes, the character first and its attribute right after it, hence the + 1.
  std::uint8_t seenAttr(int column, int row) const { return seenCells[VideoMemory::offset(column, row) + 1]; }
  std::string seenText(int column, int row, int width) const {
    std::string out;
    for (int c = column; c < column + width; ++c)
      out.push_back(static_cast<char>(seenCells[VideoMemory::offset(c, row)]));
    return out;
  }
};

TEST_F(MessagesTest, ShowMessageBlinksTheTextForThreeSecondsWithThreeBeeps) {
  auto before = rig.cells();
  auto start = rig.m.clock.now();
  rig.messages.showMessage(8);

  EXPECT_EQ(rig.pauses, (std::vector<std::uint32_t>{10, 10, 10, 3000}));
  // Three beeps make six sounds, because a 5 ms entry follows each 100 ms tone.
  ASSERT_EQ(rig.m.speaker.sounds.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.m.speaker.sounds[2 * i].hertz, 1000u);
    EXPECT_EQ(rig.m.speaker.sounds[2 * i].milliseconds, 100u);
    EXPECT_EQ(rig.m.speaker.sounds[2 * i + 1].milliseconds, 5u);
  }
  // The clock also counts the sounds: 3 x (100 + 5) for the beeps, 3 x 10 for the gaps and 3000
  // for the display make 3345.
  EXPECT_EQ(rig.m.clock.now() - start, 3345u);

  EXPECT_EQ(seenText(19, 19, 54), centre("Help File Not Found.", ' ', 54));
  // The 20 characters leave 34 of the 54 columns blank, 17 on each side, so the text starts at 19
  // + 17 = 36.
  EXPECT_EQ(seenText(36, 19, 20), "Help File Not Found.");
  // Bit 0x80 makes the text blink; the blanks around it carry the same attribute.
  EXPECT_EQ(seenAttr(36, 19), InputRig::noticeAttr | 0x80);
  EXPECT_EQ(seenAttr(19, 19), InputRig::noticeAttr | 0x80);
  // The box is window 13 as defined for messages: frame from column 17, row 18, to column 73, row 20.
  EXPECT_EQ(seenCells[VideoMemory::offset(17, 18)], 0xC9);
  // The frame lies inside the defined rectangle: left + 1, right - 2 and bottom - 1, so 16, 75 and
  // 21 become 17, 73 and 20.
  EXPECT_EQ(seenCells[VideoMemory::offset(73, 20)], 0xBC);
  EXPECT_EQ(rig.kit.windows().windowDef(13), (WindowDef{13, 16, 18, 75, 21}));

  EXPECT_EQ(rig.cells(), before);
}

TEST_F(MessagesTest, ShowMessageIsSilentWithSwitch5Off) {
  rig.kit.settings().setSwitch(5, false);
  rig.messages.showMessage(1);
  EXPECT_TRUE(rig.m.speaker.sounds.empty());
  EXPECT_EQ(seenText(19, 19, 54), centre("File READ Error Occurred.", ' ', 54));
}

TEST_F(MessagesTest, AKeyTypedDuringAMessageIsReadAfterIt) {
  rig.m.input.type("k");
  rig.messages.showMessage(24);
  EXPECT_EQ(rig.input.readKey(), 'k');
}

TEST_F(MessagesTest, NumbersOutsideTheTableShowAnEmptyBox) {
  // Number 32 is a gap inside the table, as 33 has a text again; it behaves like the numbers
  // beyond the ends.
  for (int number : {0, 32, 38, -1, 1000}) {
    SCOPED_TRACE(number);
    auto before = rig.cells();
    rig.messages.showMessage(number);
    EXPECT_EQ(seenText(19, 19, 54), std::string(54, ' '));
    EXPECT_EQ(rig.cells(), before);
  }
  EXPECT_EQ(Messages::messageText(12), Messages::messageText(16));
  // At 53 characters this text just fits the 54 columns of the box.
  EXPECT_EQ(Messages::messageText(33), "Printer is NOT Responding...  Please Check and Retry!");
}

TEST_F(MessagesTest, AskYesNoIgnoresEverythingButTheAnswer) {
  auto before = rig.cells();
  seeAtFirstKey();
  rig.m.input.type("\x1b\r");
  rig.m.input.click(40, 19, MouseEvent::Kind::rightButton);  // as Esc elsewhere
  rig.m.input.click(40, 19);
  rig.m.input.extended(89);   // Shift-F6 shares its code with "Y"
  rig.m.input.extended(110);  // Alt-F7 shares its code with "n"
  rig.m.input.type("xy");
  EXPECT_TRUE(rig.messages.askYesNo(1, "TEST.TXT"));
  // An empty queue proves that the ignored keys and clicks were consumed up to the final "y", not
  // left for the next reader.
  EXPECT_TRUE(rig.m.input.empty());

  const std::string question = "Print File TEST.TXT? (Y/N) ";
  EXPECT_EQ(seenText(29, 19, 44), centre(question, ' ', 44));
  // The question has 27 characters in 44 columns, so 8 blanks precede it and it starts at column
  // 37. It does not blink, unlike a message.
  EXPECT_EQ(seenAttr(29 + 8, 19), InputRig::noticeAttr);
  EXPECT_EQ(rig.kit.windows().windowDef(13), (WindowDef{13, 26, 18, 75, 21}));
  EXPECT_EQ(rig.cells(), before);
}

TEST_F(MessagesTest, AskYesNoTakesBothCases) {
  for (auto [key, yes] : {std::pair{'Y', true}, std::pair{'y', true}, std::pair{'N', false}, std::pair{'n', false}}) {
    rig.m.input.byte(static_cast<std::uint8_t>(key));
    EXPECT_EQ(rig.messages.askYesNo(6, ""), yes) << key;
  }
}

TEST_F(MessagesTest, AskYesNoCutsTheQuestionTo40Characters) {
  const std::string name(30, 'N');
  seeAtFirstKey();
  rig.m.input.type("Y");
  EXPECT_TRUE(rig.messages.askYesNo(7, name));
  // "Save Changes to " takes 16 of the 40 characters, which leaves 24 for the name; the "? (Y/N) "
  // at the end is cut off with the rest.
  const std::string shown = "Save Changes to " + name.substr(0, 24);
  EXPECT_EQ(seenText(29, 19, 44), centre(shown, ' ', 44));
  EXPECT_EQ(Messages::questionText(2, std::string(60, 'x')), "Delete File " + std::string(28, 'x'));
  EXPECT_EQ(Messages::questionText(13, "x"), "");
}

TEST_F(MessagesTest, FatalFileErrorShowsItsScreenAndEndsTheRun) {
  try {
    rig.messages.fatalFileError(3);
    // Reached when the call returns normally, since the run is ended by an exception.
    FAIL() << "the run goes on";
  } catch (const RunEnded& end) {
    EXPECT_EQ(end.exitCode, 0);
    // The screen is cleared before the end; the report says it again.
    EXPECT_EQ(end.report, "Unable to Create Data File ...Program TERMINATED!!!");
  }
  EXPECT_EQ(rig.pauses, std::vector<std::uint32_t>{4000});
  EXPECT_EQ(rig.m.speaker.tones(), 1);

  const std::string text = " Unable to Create Data File ";
  EXPECT_EQ(seenText(13, 10, static_cast<int>(text.size())), text);
  EXPECT_EQ(seenAttr(13, 10), 0x0F);
  EXPECT_EQ(seenText(18, 12, 24), "...Program TERMINATED!!!");
  EXPECT_EQ(seenAttr(18, 12), 0x8E);
  // The 24 characters from column 18 end at column 41, so both ends are checked for blinking
  // yellow, 0x8E.
  EXPECT_EQ(seenAttr(41, 12), 0x8E);
  // Everything else was cleared.
  EXPECT_EQ(seenText(1, 10, 12), std::string(12, ' '));
  EXPECT_EQ(seenAttr(1, 1), 0x07);
  EXPECT_EQ(seenText(1, 1, 80), std::string(80, ' '));
  // And the screen is left cleared.
  for (int r = 1; r <= 25; ++r) EXPECT_TRUE(rig.rowBlank(r)) << r;
}

TEST_F(MessagesTest, FatalFileErrorOutsideTheTableShowsNoText) {
  rig.kit.settings().setSwitch(5, false);
  for (int number : {0, 5, 9}) {
    SCOPED_TRACE(number);
    EXPECT_THROW(rig.messages.fatalFileError(number), RunEnded);
    EXPECT_EQ(seenText(1, 10, 80), std::string(80, ' '));
    EXPECT_EQ(seenText(18, 12, 24), "...Program TERMINATED!!!");
  }
  EXPECT_TRUE(rig.m.speaker.sounds.empty());
  // An unknown number still yields a text of the full 44 characters, all blank, so the second line
  // is shown as usual.
  EXPECT_EQ(Messages::fatalErrorText(5), std::string(44, ' '));
  EXPECT_EQ(Messages::fatalErrorText(1), " Unable to access Initialization File!!!    ");
}

}  // namespace
}  // namespace qv::testing
