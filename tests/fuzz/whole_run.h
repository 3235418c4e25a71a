#pragma once
// A whole run of qv on the scripted machine, as the fuzz targets of whole runs
// make it: keys from the input, and whatever the run does is fine except a
// crash, a hang or undefined behaviour.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/testing/scripted_machine.h"
#include "shell/system.h"

namespace qv::fuzz {

// `slot`: the current-user slot of a session of its own (none: the run has no
// session, and its slot is record 0 of QV.USR).
inline void runWithKeys(const testing::TemporaryDirectory& dir, const std::string& launchCode, const std::string& keys,
                        const std::string& slot = {}) {
  testing::ScriptedMachine machine(dir.path());
  if (!slot.empty()) {
    machine.startSession();
    machine.sessionDirectory->write("QVSLOT.USR", slot);
  }
  // Two quiet seconds are enough to know that it waits for keys.
  machine.input.giveUpAfter(2000);
  for (char key : keys) {
    // A blank takes the place of a moment without keys, so that the menus'
    // flush of keys typed ahead does not swallow all the rest.
    if (key == ' ') {
      machine.input.idle(5);
    } else {
      machine.input.byte(static_cast<std::uint8_t>(key));
    }
  }
  try {
    runSystem(machine.machine(), {launchCode});
  } catch (const testing::ScriptExhausted&) {
    // It waits for keys the input does not hold.
  }
}

}  // namespace qv::fuzz
