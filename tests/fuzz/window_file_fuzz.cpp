// The window-file reader: any bytes as QV.IDF.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/run_end.h"
#include "screen/screen_kit.h"
#include "screen/window_file.h"

// Loads the input as the window file of a fresh kit, then opens and closes windows 1 to 16 in
// turn. A run end or runtime error is an accepted outcome at either stage.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qv::testing::TemporaryDirectory& dir = qv::fuzz::scratch();
  dir.write("QV.IDF", std::string(reinterpret_cast<const char*>(data), size));
  qv::testing::ScriptedMachine machine(dir.path());
  qv::ScreenKit kit{machine.machine()};
  try {
    qv::readWindowFile("QV.IDF", kit.windows(), machine.disk, kit.video(), machine.clock);
    // Every window it defined opens and closes again.
    for (int n = 1; n <= 16; ++n) {
      // An exception here leaves the loop, so the numbers after it go untried for this input.
      kit.windows().openWindow(n);
      kit.windows().closeWindow(n);
    }
  } catch (const qv::RunEnded&) {
  } catch (const qv::RuntimeError&) {}
  return 0;
}
