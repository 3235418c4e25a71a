#pragma once

#include "shell/subsystems.h"
#include "support/scripted_base.h"

namespace qv::testing {

// The screen kit, the key reader and the field editor on the scripted machine,
// with distinct colours in every colour set so attributes tell who wrote a cell.
struct FieldFixture : ScriptedBase, InputSubsystems {
  // A small `memory` makes window saves fail.
  explicit FieldFixture(std::uint32_t memory = MemoryBudget::defaultCapacity)
      : InputSubsystems(
            m.machine(), [] { return false; }, help.viewer(), memory) {
    m.input.setMousePresent(false);
    for (int n = 1; n <= SettingsTables::colourSetCount; ++n) {
      ColourSet& c = kit.settings().colourSet(n);
      c.bodyBack = 1;
      c.bodyFore = 7;
      c.accentFore = 14;
      c.accentBack = 3;
      c.barBack = 2;
      c.barFore = 15;
      c.noticeBack = 4;
      c.noticeFore = 15;
      c.frameBack = 1;
      c.frameFore = 11;
      c.frameStyle = 1;
    }
    kit.settings().setNumeric(1, 2);  // blanker after two idle minutes
    kit.settings().setString(1, "Blanked");
  }

  static constexpr std::uint8_t editing = 14 + 1 * 16;
  static constexpr std::uint8_t resting = 7 + 1 * 16;
};

}  // namespace qv::testing
