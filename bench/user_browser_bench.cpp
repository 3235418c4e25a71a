// The user browser stepping through a QV.USR of 255 users: each step reads the
// browser's bar from the internal menu file, draws it, reads the next record
// and draws the record screen.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "../tests/support/menu_fixture.h"
#include "../tests/support/supplied_files.h"
#include "platform/testing/scripted_machine.h"
#include "shell/subsystems.h"

namespace {

using namespace qv;

constexpr int users = 255;

struct Browser {
  qv::testing::ScriptedMachine m;
  Subsystems s{m.machine()};

  Browser() {
    const auto& dir = *m.ownDirectory;
    qv::testing::installSuppliedFiles(dir);
    s.initScreenKit("QV.IDF");
    s.kit.settings().setNumeric(1, 60);  // no blanker
    s.state.menuListFileName = "QV.MNU";
    std::string bytes = qv::testing::userRecordBytes("NoUser", "", 10);
    for (int i = 1; i <= users; ++i)
      bytes += qv::testing::userRecordBytes("USER NUMBER " + std::to_string(i), "PW" + std::to_string(i), i % 100);
    dir.write("QV.USR", bytes);
  }

  void key(std::uint8_t code, bool extended = false) {
    m.input.idle(1);
    if (extended)
      m.input.extended(code);
    else
      m.input.byte(code);
  }
  // Browse, then Next from the first user to the last, then out of both bars.
  void scriptWalk() {
    key(scan::right, true);
    key(key::enter);
    key(scan::right, true);
    key(scan::right, true);
    for (int i = 1; i < users; ++i) key(key::enter);
    key(key::esc);
    key(key::esc);
  }
};

std::array<std::uint8_t, videoBytes> cellsOf(const qv::testing::ScriptedVideo& video) { return video.cells(); }

void BM_BrowseThrough255Users(benchmark::State& state) {
  Browser b;
  for (auto _ : state) {
    state.PauseTiming();
    b.scriptWalk();
    state.ResumeTiming();
    b.s.userMaintenance.userFileMenu();
  }
  if (!b.m.input.empty()) state.SkipWithError("the walk did not use its keys");
  state.counters["steps"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * (users - 1), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BrowseThrough255Users)->Unit(benchmark::kMillisecond);

// One step's screen work alone: the next record read and the record screen
// drawn, and how many cells it changes (the terminal sends only those).
void BM_RecordScreenStep(benchmark::State& state) {
  Browser b;
  UserFile& file = b.s.users;
  file.openUserFile();
  int record = 1;
  int changed = 0;
  for (auto _ : state) {
    const auto before = cellsOf(b.m.video);
    record = record % users + 1;
    file.readUserRecord(record);
    b.s.userMaintenance.showRecordScreen();
    const auto after = cellsOf(b.m.video);
    changed = 0;
    for (std::size_t i = 0; i < after.size(); i += 2) changed += before[i] != after[i] || before[i + 1] != after[i + 1];
  }
  file.closeUserFile();
  state.counters["cellsChanged"] = changed;
}
BENCHMARK(BM_RecordScreenStep);

}  // namespace

BENCHMARK_MAIN();
