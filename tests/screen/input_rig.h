#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/subsystems.h"
#include "support/scripted_base.h"

namespace qv::testing {

// The input side of the system wired as start-up wires it, on the scripted
// machine, with small hand-made settings instead of the files.
struct InputRig : ScriptedBase, InputSubsystems {
  VirtualClock& clock = m.clock;
  bool timerArmed = false;
  std::vector<std::uint32_t> pauses;

  static constexpr std::uint8_t blankerAttr = 0x0A;  // accent of window 11's colour set, on black
  static constexpr std::uint8_t noticeAttr = 0x1E;   // notice colours of colour set 13

  InputRig()
      : InputSubsystems(
            m.machine(), [this] { return timerArmed; }, help.viewer()) {
    SettingsTables& s = kit.settings();
    s.setNumeric(1, 30);
    s.setNumeric(2, 1);
    s.setString(1, "Gone fishing");
    s.setSwitch(2, true);
    s.setSwitch(3, true);
    s.setSwitch(4, true);
    s.setSwitch(5, true);
    s.colourSet(7).accentFore = 10;
    kit.windows().defineWindow(11, 7, 10, 10, 30, 15);
    ColourSet& notice = s.colourSet(13);
    notice.noticeFore = 14;
    notice.noticeBack = 1;
    notice.frameFore = 15;
    notice.frameBack = 1;
    notice.frameStyle = 1;
    input.resetMouse();
    m.clock.set(1994, 1, 5, 13, 7, 30);
    clock.onPause = [this](std::uint32_t ms) { pauses.push_back(ms); };
  }

  // Something to recognise on the screen, so a restore can be checked.
  void paintSomething() {
    for (int r = 1; r <= 25; ++r)
      kit.video().writeAt(1, r, static_cast<std::uint8_t>(r), std::string(80, static_cast<char>('A' + r % 26)));
  }
  std::array<std::uint8_t, videoBytes> cells() const { return m.video.cells(); }
  bool rowBlank(int r) const { return m.video.rowBytes(r) == std::string(80, ' '); }
};

}  // namespace qv::testing
