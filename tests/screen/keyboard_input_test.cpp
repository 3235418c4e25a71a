#include "screen/keyboard_input.h"

#include <gtest/gtest.h>

#include "screen/input_rig.h"

namespace qv::testing {
namespace {

struct MouseCase {
  const char* what;
  int columns, rows;
  std::uint16_t buttons;
  std::uint16_t step;
  int expected;  // -1: no event, the key typed afterwards comes through
};

TEST(ReadEvent, TranslatesMouseMovesAndButtons) {
  const MouseCase cases[] = {
      {"two rows down", 0, 2, 0, 4, event::mouseDown},
      {"two rows up", 0, -2, 0, 4, event::mouseUp},
      {"one row down", 0, 1, 0, 4, -1},
      {"one row up", 0, -1, 0, 4, -1},
      {"four columns right, step 4", 4, 0, 0, 4, -1},
      {"five columns right, step 4", 5, 0, 0, 4, event::mouseRight},
      {"five columns left, step 4", -5, 0, 0, 4, event::mouseLeft},
      {"six columns right, step 6", 6, 0, 0, 6, -1},
      {"seven columns right, step 6", 7, 0, 0, 6, event::mouseRight},
      {"left button", 0, 0, 1, 4, event::leftButton},
      {"right button", 0, 0, 2, 4, event::rightButton},
      {"both buttons", 0, 0, 3, 4, event::bothButtons},
      {"left held while moving down", 0, 2, 1, 4, event::mouseDown},
      {"right held while moving right", 5, 1, 2, 4, event::mouseRight},
      {"a down move wins over a sideways one", 9, 2, 0, 4, event::mouseDown},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.what);
    InputRig rig;
    rig.input.setMouseColumnStep(c.step);
    rig.m.input.mouseCells(c.columns, c.rows, c.buttons);
    rig.m.input.type("x");
    EXPECT_EQ(rig.input.readEvent(), c.expected < 0 ? 'x' : c.expected);
  }
}

TEST(ReadEvent, PutsThePointerBackOnTheCentreAtEachCall) {
  InputRig rig;
  rig.m.input.mouseCells(0, 2);
  rig.m.input.mouseCells(0, 1);
  rig.m.input.mouseCells(-3, 0);
  rig.m.input.type("x");
  EXPECT_EQ(rig.input.readEvent(), event::mouseDown);
  // Still at row 15 without the recentring, which would be a second Down.
  EXPECT_EQ(rig.input.readEvent(), 'x');
  // Within one call the moves add up: one row down and three columns left.
  EXPECT_EQ(rig.input.lastMouseColumn(), 37);
  EXPECT_EQ(rig.input.lastMouseRow(), 14);
}

TEST(ReadEvent, PausesAfterAButtonButNotAfterAMove) {
  InputRig rig;
  rig.m.input.mouse(0, 0, 1);
  auto before = rig.m.clock.now();
  EXPECT_EQ(rig.input.readEvent(), event::leftButton);
  EXPECT_EQ(rig.pauses, std::vector<std::uint32_t>{150});
  EXPECT_GE(rig.m.clock.now() - before, 150u);

  rig.pauses.clear();
  rig.m.input.mouseCells(0, -2);
  EXPECT_EQ(rig.input.readEvent(), event::mouseUp);
  EXPECT_TRUE(rig.pauses.empty());
}

TEST(ReadEvent, ReturnsKeysAndScanCodes) {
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
  for (SoundCase c : {SoundCase{true, true, 3}, SoundCase{true, false, 1}, SoundCase{false, true, 2},
                      SoundCase{false, false, 0}}) {
    InputRig rig;
    rig.kit.settings().setSwitch(2, c.clickSwitch);
    rig.kit.settings().setSwitch(5, c.beepSwitch);
    rig.input.keyClick();
    rig.input.errorBeep();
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
