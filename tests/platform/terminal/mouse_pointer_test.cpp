#include "platform/terminal/mouse_pointer.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using K = MouseReport::Kind;

// Where the readers above put the pointer before they look how far it moved.
constexpr std::uint16_t centreX = 40 * 8 - 1, centreY = 13 * 8 - 1;

int column(const MouseState& s) { return s.x / 8 + 1; }
int row(const MouseState& s) { return s.y / 8 + 1; }

TEST(MousePointer, MotionMovesThePointerByWhatTheTerminalMouseMoved) {
  MousePointer pointer;
  pointer.report({K::motion, -1, 5, 5});  // first report: only where the mouse is
  pointer.setPosition(centreX, centreY);
  pointer.report({K::motion, -1, 5, 6});
  pointer.report({K::motion, -1, 6, 7});
  MouseState s = pointer.state();
  EXPECT_EQ(row(s), 15);
  EXPECT_EQ(column(s), 41);
  pointer.setPosition(centreX, centreY);
  pointer.report({K::motion, -1, 1, 7});
  EXPECT_EQ(column(pointer.state()), 35);
}

TEST(MousePointer, EachWheelNotchIsTwoRows) {
  MousePointer pointer;
  pointer.setPosition(centreX, centreY);
  pointer.report({K::wheelDown, -1, 70, 2});
  EXPECT_EQ(row(pointer.state()), 15);
  pointer.setPosition(centreX, centreY);
  pointer.report({K::wheelUp, -1, 70, 2});
  pointer.report({K::wheelUp, -1, 70, 2});
  EXPECT_EQ(row(pointer.state()), 9);
}

TEST(MousePointer, ClicksDoNotMoveAndAreSeenAtLeastOnce) {
  MousePointer pointer;
  pointer.report({K::motion, -1, 10, 10});
  pointer.setPosition(centreX, centreY);
  // A terminal without motion reports: the click is elsewhere.
  pointer.report({K::press, 0, 60, 20});
  pointer.report({K::release, 0, 60, 20});
  MouseState s = pointer.state();
  EXPECT_EQ(s.buttons, 1);
  EXPECT_EQ(s.x, centreX);
  EXPECT_EQ(s.y, centreY);
  EXPECT_EQ(pointer.state().buttons, 0);

  pointer.report({K::press, 2, 60, 20});
  EXPECT_EQ(pointer.state().buttons, 2);
  EXPECT_EQ(pointer.state().buttons, 2);  // still held
  pointer.report({K::press, 0, 60, 20});
  EXPECT_EQ(pointer.state().buttons, 3);
  pointer.report({K::release, -1, 60, 20});  // X10: every button up
  EXPECT_EQ(pointer.state().buttons, 0);
  pointer.report({K::press, 1, 60, 20});  // the middle button is not one of ours
  EXPECT_EQ(pointer.state().buttons, 0);
}

TEST(MousePointer, StaysOnTheScreen) {
  MousePointer pointer;
  pointer.report({K::motion, -1, 10, 10});
  pointer.setPosition(630, 195);
  pointer.report({K::motion, -1, 12, 12});
  MouseState s = pointer.state();
  EXPECT_EQ(s.x, 639);
  EXPECT_EQ(s.y, 199);
  // Back from the edge, as a real pointer comes back.
  pointer.report({K::motion, -1, 10, 10});
  s = pointer.state();
  EXPECT_EQ(s.x, 623);
  EXPECT_EQ(s.y, 183);
  pointer.setPosition(2000, 2000);
  EXPECT_EQ(pointer.state().x, 639);
}

}  // namespace
}  // namespace qv
