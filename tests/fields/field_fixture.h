#pragma once
#include <string>
#include <vector>

#include "fields/text_field_editor.h"
#include "platform/testing/scripted_machine.h"
#include "screen/keyboard_input.h"
#include "screen/screen_blanker.h"
#include "screen/screen_kit.h"
#include "shell/date_time.h"

namespace qv::testing {

// Remembers the topics asked for, and what the screen showed then.
struct RecordingHelp {
  struct Call {
    std::string key, modeLabel, screen;
  };
  explicit RecordingHelp(ScriptedVideo& screen) : video(screen) {}
  ShowHelpTopic viewer() {
    return [this](const std::string& key) { calls.push_back({key, video.text(71, 1, 10), video.screen()}); };
  }
  ScriptedVideo& video;
  std::vector<Call> calls;
};

// The screen kit, the key reader and a field editor on the scripted machine,
// with distinct colours in every colour set so attributes tell who wrote a cell.
struct FieldFixture {
  ScriptedMachine m;
  ScreenKit kit;
  ScreenBlanker blanker{m.input, m.clock, kit.settings(), kit.video(), kit.windows()};
  DateTime dateTime{m.clock, kit.settings(), [] { return false; }};
  KeyboardInput input{m.input, m.input, m.clock, m.speaker, kit.settings(), blanker, dateTime};
  RecordingHelp help{m.video};
  TextFieldEditor fields{kit.video(), kit.settings(), kit.mainScreen(), input, help.viewer()};

  // A small `memory` makes window saves fail.
  explicit FieldFixture(std::uint32_t memory = MemoryBudget::defaultCapacity) : kit(m.machine(), memory) {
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
