#pragma once
#include <string>
#include <vector>

#include "fields/field.h"
#include "platform/testing/scripted_machine.h"

namespace qv::testing {

// Remembers the help topics asked for, and what the screen showed then.
struct RecordingHelp {
  struct Call {
    std::string key, modeLabel, screen;
    bool cursorShown;
  };
  explicit RecordingHelp(ScriptedVideo& screen) : video(screen) {}
  // Stands in for the help viewer on F1.
  ShowHelpTopic viewer() {
    return [this](const std::string& key) {
      calls.push_back({key, video.text(71, 1, 10), video.screen(), video.cursorShown()});
    };
  }
  ScriptedVideo& video;
  std::vector<Call> calls;
};

// What a rig builds the subsystems over: the scripted machine and a recorder
// for F1, made first so that the subsystems can be handed both.
struct ScriptedBase {
  ScriptedMachine m;
  RecordingHelp help{m.video};
};

}  // namespace qv::testing
