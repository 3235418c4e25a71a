// The menu maker's save after one change: the current box's sixteen options,
// the page's six boxes and the level's nine pages written back, as after every
// operation. Timed on the real file system under the scripted machine; the
// bytes handed to the disk are counted.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../tests/support/supplied_files.h"
#include "platform/testing/scripted_machine.h"
#include "shell/subsystems.h"

namespace {

using namespace qv;

// The scripted disk, counting what is written through it.
class CountingDisk : public qv::testing::ScriptedDisk {
 public:
  using ScriptedDisk::ScriptedDisk;
  DosError write(FileHandle handle, const void* buffer, std::uint32_t count) override {
    written += count;
    ++writes;
    return ScriptedDisk::write(handle, buffer, count);
  }
  std::uint64_t written = 0;
  std::uint64_t writes = 0;
};

void BM_SaveAfterOneChange(benchmark::State& state) {
  qv::testing::ScriptedMachine m;
  CountingDisk disk(m.directory);
  qv::testing::installSuppliedFiles(*m.ownDirectory);
  Subsystems s(
      Machine{m.video, m.video, m.input, m.input, m.clock, disk, disk, m.dos, m.programs, m.printer, m.speaker});
  s.initScreenKit("QV.IDF");
  s.state.location = MenuLocation{1, 1, 3, 1};
  s.files.loadLocation(s.state.location);
  disk.written = 0;
  disk.writes = 0;
  bool flip = false;
  for (auto _ : state) {
    // One option text changed, as an edit leaves it.
    s.tables.option(3, 1).optionText = (flip = !flip) ? "Payroll" : "Ledger";
    if (s.menuMaker.save() != dos::ok) state.SkipWithError("the save failed");
  }
  const double saves = static_cast<double>(state.iterations());
  state.counters["bytes_per_save"] = static_cast<double>(disk.written) / saves;
  state.counters["writes_per_save"] = static_cast<double>(disk.writes) / saves;
}
BENCHMARK(BM_SaveAfterOneChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
