// The list files of the pick boxes: any bytes as a list file, then keys that
// scroll and pick in it (and F1 on the command list's entries).
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lists/list_pick_box.h"
#include "platform/run_end.h"
#include "screen/window_numbers.h"
#include "shell/subsystems.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> input = qv::fuzz::parts(data, size, 3);
  const qv::testing::TemporaryDirectory& dir = qv::fuzz::scratch();
  qv::fuzz::keepOnlySuppliedFiles(dir);
  // The command list takes its help topics from its entries.
  const std::string name = !input[2].empty() && input[2][0] == 'C' ? "CMD.LST" : "FIL.LST";
  dir.write(name, input[0]);
  qv::testing::ScriptedMachine machine(dir.path());
  machine.input.giveUpAfter(2000);
  qv::Subsystems s(machine.machine());
  try {
    s.initScreenKit("QV.IDF");
    for (char key : input[1]) machine.input.byte(static_cast<std::uint8_t>(key));
    machine.input.byte(13);
    const std::string picked = s.pickBox.pickFromListFile(qv::window::list, true, true, name);
    // An entry comes back after one blank, or nothing does.
    if (!picked.empty() && picked[0] != ' ') qv::fuzz::found();
  } catch (const qv::RunEnded&) {
  } catch (const qv::RuntimeError&) {
  } catch (const qv::testing::ScriptExhausted&) {}
  return 0;
}
