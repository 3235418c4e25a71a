// The tools of F8: the purge over a grid with every level and page present,
// and the report of a full page, on the scripted machine (real files in a
// temporary directory, no real pauses).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/support/menu_fixture.h"
#include "../tests/support/supplied_files.h"
#include "menu/menu_files.h"
#include "platform/testing/scripted_machine.h"
#include "shell/subsystems.h"

namespace {

using namespace qv;

// The subsystems of a run on the scripted machine, with the supplied files.
struct MenuRig {
  qv::testing::ScriptedMachine m;
  Subsystems s{m.machine()};
  MaintenanceTools& tools = s.tools;
  MenuRig() {
    qv::testing::installSuppliedFiles(dir());
    s.initScreenKit("QV.IDF");
    s.kit.settings().setNumeric(1, 60);  // no blanker
  }
  const qv::testing::TemporaryDirectory& dir() { return *m.ownDirectory; }
};

std::string fileName(MenuFileKind kind, int level, int page) { return menuDataFileName(kind, level, page); }

// All 99 levels x 9 pages present; `keep`: each level has a title and each
// page one option, so nothing goes; otherwise everything holds nothing.
void writeGrid(MenuRig& rig, bool keep) {
  const auto& dir = rig.dir();
  std::string pages;
  for (int p = 1; p <= 9; ++p) {
    MenuPage page = MenuPage::defaults(p);
    if (keep && p == 1) page.title = "A level of its own";
    pages += std::string(reinterpret_cast<const char*>(&page), sizeof page);
  }
  const std::string options = keep ? std::string() : std::string(96 * 350, '\0');
  for (int l = 1; l <= 99; ++l) {
    dir.write(fileName(MenuFileKind::buttons, l, 0), pages);
    for (int p = 1; p <= 9; ++p) {
      qv::testing::writeBoxFile(dir, l, p, {keep ? 1 : 0});
      if (keep)
        qv::testing::writeOptionFile(dir, l, p, {{1, 1, "One", "DIR"}});
      else
        dir.write(fileName(MenuFileKind::options, l, p), options);
    }
  }
}

void ready(MenuRig& rig) {
  Subsystems& s = rig.s;
  s.kit.settings().setSwitch(8, false);
  s.kit.settings().setSwitch(5, false);
  s.state.location = {1, 1, 1, 1};
  s.files.loadLocation(s.state.location);
  s.kit.mainScreen().paintMainScreen(s.tables.page(1).title.view());
  s.display.drawPage(true);
  s.display.showMenu();
}

// Every file is looked at and kept: 99 button files and 891 box files loaded.
void BM_PurgeFullGridNothingToErase(benchmark::State& state) {
  MenuRig rig;
  writeGrid(rig, true);
  ready(rig);
  for (auto _ : state) rig.tools.purgeDataFiles();
  state.counters["files"] = 99 + 891 * 2;
}
BENCHMARK(BM_PurgeFullGridNothingToErase)->Unit(benchmark::kMillisecond);

// Every file holds nothing and goes: 99 + 891 + 891 erased.
void BM_PurgeFullGridEverythingErased(benchmark::State& state) {
  MenuRig rig;
  ready(rig);
  for (auto _ : state) {
    state.PauseTiming();
    writeGrid(rig, false);
    state.ResumeTiming();
    rig.tools.purgeDataFiles();
  }
  state.counters["files"] = 99 + 891 * 2;
}
BENCHMARK(BM_PurgeFullGridEverythingErased)->Unit(benchmark::kMillisecond)->Iterations(5);

// 16 options in each of the 6 boxes, every command string 255 characters long.
void BM_ReportOfAFullPage(benchmark::State& state) {
  MenuRig rig;
  std::vector<qv::testing::OptionAt> options;
  const std::string piece(63, 'C');
  const std::string commands = qv::testing::cmds({piece, piece, piece, piece});  // 4 x 63 + 3 = 255
  for (int b = 1; b <= 6; ++b)
    for (int o = 1; o <= 16; ++o) options.push_back({b, o, std::string(24, 'O'), commands, 10, "CODE"});
  qv::testing::writeOptionFile(rig.dir(), 1, 1, options);
  qv::testing::writeBoxFile(rig.dir(), 1, 1, {16, 16, 16, 16, 16, 16});
  ready(rig);
  std::size_t bytes = 0;
  for (auto _ : state) {
    rig.m.printer.output.clear();
    rig.tools.printMenuReport();
    bytes = rig.m.printer.output.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReportOfAFullPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
