#pragma once
#include <string>

#include "shell/menu_rig.h"
#include "support/menu_fixture.h"

namespace qv::testing {

// The subsystems of a run, translating the command string of one option (level
// 1, page 1, box 1, option 1) as the pass loop does.
struct CommandRig : MenuRig {
  TranslationOutcome outcome;

  // The QVEXEC.BAT the translation left, or "<none>".
  std::string translate(const std::string& command) {
    writeOptionFile(dir(), 1, 1, {{1, 1, "Only", command}});
    writeBoxFile(dir(), 1, 1, {1});
    load(1, 1, 1, 1);
    outcome = interpreter.translateCommandString();
    return dir().exists("QVEXEC.BAT") ? dir().read("QVEXEC.BAT") : "<none>";
  }
  void keys(const std::vector<int>& codes) {
    for (int c : codes) {
      if (c < 0)
        m.input.extended(static_cast<std::uint8_t>(-c));
      else
        m.input.byte(static_cast<std::uint8_t>(c));
    }
  }
};

}  // namespace qv::testing
