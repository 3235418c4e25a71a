// The system's menu file and help file: any bytes as QV.MNU and QV.HLP, then
// the section and the help topic asked for, then keys. The pop-up and the
// bar of that section are loaded and shown with the keys, and the topic too.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lists/internal_menu_file.h"
#include "platform/run_end.h"
#include "shell/subsystems.h"

namespace {

// The fuzzed keys, then Esc enough to leave whatever is open.
void lineUp(qv::testing::ScriptedMachine& machine, const std::string& keys) {
  for (char key : keys) machine.input.byte(static_cast<std::uint8_t>(key));
  for (int i = 0; i < 4; ++i) machine.input.byte(27);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> input = qv::fuzz::parts(data, size, 5);
  const qv::testing::TemporaryDirectory& dir = qv::fuzz::scratch();
  qv::fuzz::keepOnlySuppliedFiles(dir);
  dir.write("QV.MNU", input[0]);
  dir.write("QV.HLP", input[1]);
  const std::string header = "[" + input[2].substr(0, 12) + "]";
  qv::testing::ScriptedMachine machine(dir.path());
  machine.input.giveUpAfter(2000);
  qv::Subsystems s(machine.machine());
  try {
    s.initScreenKit("QV.IDF");
  } catch (const qv::RunEnded&) {
    return 0;
  }
  auto shown = [&](const auto& show) {
    try {
      show();
    } catch (const qv::RunEnded&) {  // a section the file lacks
    } catch (const qv::RuntimeError&) {
    } catch (const qv::testing::ScriptExhausted&) {}
  };
  shown([&] {
    lineUp(machine, input[4]);
    s.menus.pickFromPopup(true, true, 1, "QV.MNU", header, "MAK");
  });
  shown([&] {
    lineUp(machine, input[4]);
    s.menus.pickFromMenuBar(true, true, 1, "QV.MNU", header, "UPA");
  });
  shown([&] {
    lineUp(machine, input[4]);
    s.helpViewer.showHelpTopic("QV.HLP", input[3].substr(0, 12));
  });
  return 0;
}
