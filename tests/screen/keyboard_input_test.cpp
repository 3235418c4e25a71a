/*
 * Checks how keys, clicks and wheel turns queued on a scripted machine come out of the input side
 * as single events or bytes, and when the speaker sounds. Each case builds a fresh InputRig,
 * queues its input, then reads through rig.input and compares the result with the state left
 * behind, such as the last mouse cell and the extended flag. Idle steps in the script separate
 * what is already waiting from what comes later, which is what the flush tests depend on.
 */
#include "screen/keyboard_input.h"

#include <gtest/gtest.h>

#include "screen/input_rig.h"

namespace qv::testing {
namespace {

using Kind = MouseEvent::Kind;

TEST(ReadEvent, GivesButtonsAndTheWheelWithTheirCellAndAtOnce) {
  struct Case {
    Kind kind;
    int column, row;
    std::uint8_t code;
  };
  for (const Case& c :
       {Case{Kind::leftButton, 12, 7, event::leftButton}, Case{Kind::rightButton, 80, 25, event::rightButton},
        Case{Kind::wheelUp, 1, 1, event::mouseUp}, Case{Kind::wheelDown, 40, 3, event::mouseDown}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    InputRig rig;
    rig.m.input.click(c.column, c.row, c.kind);
    const auto before = rig.m.clock.now();
    EXPECT_EQ(rig.input.readEvent(), c.code);
    EXPECT_EQ(rig.input.lastMouseColumn(), c.column);
    EXPECT_EQ(rig.input.lastMouseRow(), c.row);
    EXPECT_FALSE(rig.input.lastEventExtended());
    EXPECT_TRUE(rig.pauses.empty());
    // An unmoved clock and an empty list of pauses show that an event already waiting is returned
    // without any delay.
    EXPECT_EQ(rig.m.clock.now(), before);
  }
}

TEST(ReadEvent, AKeyAfterAClickLiesOnNoCell) {
  InputRig rig;
  rig.m.input.click(12, 7);
  rig.m.input.byte(event::leftButton);  // a typed character with a click's code
  EXPECT_EQ(rig.input.readEvent(), event::leftButton);
  EXPECT_EQ(rig.input.readEvent(), event::leftButton);
  // Both reads return the same code, so only the cell tells them apart; the earlier click's 12, 7
  // must not linger.
  EXPECT_EQ(rig.input.lastMouseColumn(), 0);
  EXPECT_EQ(rig.input.lastMouseRow(), 0);
}

TEST(KeyboardInput, FlushingDropsClicksWaitingAndKeepsThoseStillToCome) {
  InputRig rig;
  rig.m.input.click(12, 7);
  rig.m.input.click(13, 7);
  // The idle step makes the third click one that is yet to come, so the flush removes just the
  // first two.
  rig.m.input.idle(5);
  rig.m.input.click(14, 8);
  rig.input.flushKeyboard();
  EXPECT_EQ(rig.input.readEvent(), event::leftButton);
  EXPECT_EQ(rig.input.lastMouseColumn(), 14);
  EXPECT_TRUE(rig.m.input.empty());
}

TEST(ReadEvent, ReturnsKeysAndScanCodes) {
  // The extended flag is needed because codes overlap: 72 is both Up and the letter H. In 0, 130,
  // 0, 255, 0, 67 the first two pairs are dropped for codes above 127, and the third gives 67.
  struct KeyCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int expected;
    bool extended;
  };
  const KeyCase cases[] = {
      {"a letter", {'a'}, 'a', false},
      {"F1", {0, 59}, 59, true},
      {"Up shares its code with H", {0, 72}, 72, true},
      {"a first byte above 127 is a character", {0x84}, 0x84, false},
      {"a scan code above 127 is read past", {0, 200, 'a'}, 'a', false},
      {"two of them, then F9", {0, 130, 0, 255, 0, 67}, 67, true},
      {"after a skipped scan code a new key starts, whatever its value", {0, 200, 0xC8}, 0xC8, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    InputRig rig;
    for (std::uint8_t b : c.bytes) rig.m.input.byte(b);
    EXPECT_EQ(rig.input.readEvent(), c.expected);
    EXPECT_EQ(rig.input.lastEventExtended(), c.extended);
    EXPECT_TRUE(rig.m.input.empty());
  }
}

TEST(ReadKey, GivesTheBytesOfAnExtendedKeyOneAtATime) {
  InputRig rig;
  rig.m.input.extended(scan::f1);
  // Unlike readEvent(), which folds the pair into one code and a flag, readKey() gives the leading
  // 0 first and needs a second call for the scan code.
  EXPECT_EQ(rig.input.readKey(), 0);
  EXPECT_EQ(rig.input.readKey(), scan::f1);
}

TEST(ReadEvent, WithoutAMouseReadsOnlyTheKeyboard) {
  InputRig rig;
  rig.m.input.setMousePresent(false);
  EXPECT_FALSE(rig.input.resetMouse());
  rig.m.input.type("q");
  EXPECT_EQ(rig.input.readEvent(), 'q');
}

TEST(KeyboardInput, KeyClickAndErrorBeepFollowTheirSwitches) {
  struct SoundCase {
    bool clickSwitch, beepSwitch;
    std::size_t sounds;
  };
  for (SoundCase c :
       {SoundCase{true, true, 3}, SoundCase{true, false, 1}, SoundCase{false, true, 2}, SoundCase{false, false, 0}}) {
    InputRig rig;
    rig.kit.settings().setSwitch(2, c.clickSwitch);
    rig.kit.settings().setSwitch(5, c.beepSwitch);
    rig.input.keyClick();
    rig.input.errorBeep();
    // A click is one sound and a beep two, a tone and 5 ms at 0 hertz, so both switches on give 3.
    // The test stops here on a wrong count, as the indexing below depends on it.
    ASSERT_EQ(rig.m.speaker.sounds.size(), c.sounds);
    std::size_t i = 0;
    if (c.clickSwitch) {
      EXPECT_EQ(rig.m.speaker.sounds[i].hertz, 1000u);
      EXPECT_EQ(rig.m.speaker.sounds[i++].milliseconds, 10u);
    }
    if (c.beepSwitch) {
      EXPECT_EQ(rig.m.speaker.sounds[i].hertz, 1000u);
      EXPECT_EQ(rig.m.speaker.sounds[i++].milliseconds, 100u);
      EXPECT_EQ(rig.m.speaker.sounds[i].hertz, 0u);
      EXPECT_EQ(rig.m.speaker.sounds[i].milliseconds, 5u);
    }
  }
}

TEST(KeyboardInput, FlushEmptiesTheTypeAhead) {
  InputRig rig;
  rig.m.input.type("abc");
  rig.m.input.idle(10);
  rig.m.input.type("d");
  rig.input.flushKeyboard();
  EXPECT_EQ(rig.input.readKey(), 'd');
}

}  // namespace
}  // namespace qv::testing
