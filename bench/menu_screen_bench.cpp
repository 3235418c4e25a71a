// Drawing the menus: what moving the highlight, changing the box and changing
// the page cost, and how many screen cells each one changes (the terminal sends
// only changed cells).
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "../tests/support/menu_fixture.h"
#include "../tests/support/supplied_files.h"
#include "menu/menu_display.h"
#include "menu/menu_files.h"
#include "platform/testing/scripted_machine.h"
#include "screen/screen_kit.h"
#include "session/shell_state.h"

namespace {

using namespace qv;

struct Screen {
  qv::testing::ScriptedMachine m;
  MenuTables tables;
  ShellState state;
  ScreenKit kit{m.video, m.video, m.disk, m.clock};
  MenuFiles files{m.disk, tables, [](int) {}};
  MenuDisplay display{kit.video(), kit.windows(), kit.mainScreen(), kit.settings(), tables, state};

  Screen() {
    const auto& dir = *m.ownDirectory;
    qv::testing::installSuppliedFiles(dir);
    kit.initScreenKit();
    // Two full pages: every box holds 16 options with texts at full length.
    for (int page : {1, 2}) {
      std::vector<qv::testing::OptionAt> options;
      for (int b = 1; b <= 6; ++b)
        for (int o = 1; o <= 16; ++o) options.push_back({b, o, std::string(24, static_cast<char>('A' + o)), "DIR"});
      qv::testing::writeOptionFile(dir, 1, page, options);
      qv::testing::writeBoxFile(dir, 1, page, {16, 16, 16, 16, 16, 16});
    }
    state.location = {1, 1, 1, 1};
    files.loadLocation(state.location);
    kit.mainScreen().paintMainScreen(tables.page(1).title.view());
    display.drawPage(true);
    display.showMenu();
  }
  std::array<std::uint8_t, videoBytes> cells() const { return m.video.cells(); }
};

int changedCells(const std::array<std::uint8_t, videoBytes>& a, const std::array<std::uint8_t, videoBytes>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); i += 2) n += a[i] != b[i] || a[i + 1] != b[i + 1];
  return n;
}

// Down by one option: the old line plain, the new one highlighted, row 23, the location display.
void BM_MoveHighlight(benchmark::State& state) {
  Screen s;
  int changed = 0;
  for (auto _ : state) {
    auto before = s.cells();
    s.display.drawOptionLine(s.state.location.box, s.state.location.option, false);
    s.state.location.option = static_cast<std::uint8_t>(s.state.location.option % 16 + 1);
    s.display.drawOptionLine(s.state.location.box, s.state.location.option, true);
    changed = changedCells(before, s.cells());
    benchmark::DoNotOptimize(changed);
  }
  state.counters["cellsChanged"] = changed;
}
BENCHMARK(BM_MoveHighlight);

// Right by one box: close the list, buttons, open the next list of 16.
void BM_NextBox(benchmark::State& state) {
  Screen s;
  int changed = 0;
  for (auto _ : state) {
    auto before = s.cells();
    s.display.drawBoxButton(s.state.location.box, false);
    s.display.closeBox();
    s.state.location.box = static_cast<std::uint8_t>(s.state.location.box % 6 + 1);
    s.state.location.option = 1;
    s.display.drawBoxButton(s.state.location.box, true);
    s.display.openBox(s.state.location.box);
    changed = changedCells(before, s.cells());
  }
  state.counters["cellsChanged"] = changed;
}
BENCHMARK(BM_NextBox);

// PgUp within a level: the boxes and options read from their files, the menu drawn again.
void BM_NextPageWithLoad(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.display.closeBox();
    s.state.location.page = static_cast<std::uint8_t>(s.state.location.page == 1 ? 2 : 1);
    s.files.loadBoxes(s.state.location.level, s.state.location.page);
    s.files.loadOptions(s.state.location.level, s.state.location.page);
    s.display.redrawMenu();
  }
}
BENCHMARK(BM_NextPageWithLoad);

// The page-selection column and its removal.
void BM_PageSelectionColumn(benchmark::State& state) {
  Screen s;
  s.display.closeBox();
  for (auto _ : state) {
    s.display.drawPageSelectionColumn();
    s.kit.windows().closeWindow(6);
  }
}
BENCHMARK(BM_PageSelectionColumn);

}  // namespace

BENCHMARK_MAIN();
