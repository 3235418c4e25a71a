// The system's own menus and the list pick box on the main screen: the bytes
// the terminal is sent to show them and to move in them, the time from the call
// to the first complete paint (the menu reads its first key), and one move.
// Only those stretches are timed; the rest of each round (the script, the Esc)
// is not, so the rounds are counted out instead of run to a minimum time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "../tests/support/supplied_files.h"
#include "lists/list_pick_box.h"
#include "lists/system_menus.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/frame_writer.h"
#include "platform/testing/scripted_machine.h"
#include "shell/subsystems.h"

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;

struct Rig {
  qv::testing::ScriptedMachine m;
  InputSubsystems subs{m.machine(), [] { return false; }, {}};
  SystemMenus menus{m.disk, m.clock, subs.kit, subs.input, {}};
  ListPickBox pickBox{m.disk, m.clock, subs.kit, subs.input, {}};
  TerminalControls controls;  // ECMA-48
  ColourMap colours{TerminalColours{256, false}};
  FrameWriter writer{controls};

  Rig() {
    qv::testing::installSuppliedFiles(*m.ownDirectory);
    subs.initScreenKit("QV.IDF");
    subs.kit.settings().setNumeric(1, 60);
    subs.kit.mainScreen().paintMainScreen("QUORVANTELLIS Demonstration Menus");
    bytesNow();
  }
  // What the terminal is sent to show video memory as it is now.
  std::size_t bytesNow() {
    std::string out;
    writer.write(m.video.cells(), colours.styles(), 0, 0, false, out);
    return out.size();
  }
  // Calls `look` with the number of each key the menu reads (1, 2, ...).
  void atEachKey(std::function<void(int)> look) {
    auto count = std::make_shared<int>(0);
    m.input.onKeyRead = [count, look] { look(++*count); };
  }
  void key(std::uint8_t code) {
    m.input.idle(1);
    m.input.byte(code);
  }
};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Opening a menu: from the call to its first key read, and the bytes of that
// paint; then Esc and the bytes that take it away again.
void openAndClose(benchmark::State& state, const std::function<int(Rig&)> show) {
  Rig rig;
  std::size_t openBytes = 0, closeBytes = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    double painted = 0;
    rig.atEachKey([&](int) {
      painted = secondsSince(start);
      openBytes = rig.bytesNow();
    });
    rig.key(key::esc);
    benchmark::DoNotOptimize(show(rig));
    closeBytes = rig.bytesNow();
    state.SetIterationTime(painted);
  }
  state.counters["open_bytes"] = static_cast<double>(openBytes);
  state.counters["close_bytes"] = static_cast<double>(closeBytes);
}

// One move: from reading the key to reading the next, and the bytes it sends.
void oneMove(benchmark::State& state, std::uint8_t move, const std::function<int(Rig&)> show) {
  Rig rig;
  std::size_t moveBytes = 0;
  for (auto _ : state) {
    Clock::time_point moveStart;
    double moved = 0;
    rig.atEachKey([&](int n) {
      if (n == 1) {
        rig.bytesNow();
        moveStart = Clock::now();
      } else if (n == 2) {
        moved = secondsSince(moveStart);
        moveBytes = rig.bytesNow();
      }
    });
    rig.key(move);
    rig.m.input.byte(key::esc);
    benchmark::DoNotOptimize(show(rig));
    rig.bytesNow();
    state.SetIterationTime(moved);
  }
  state.counters["move_bytes"] = static_cast<double>(moveBytes);
}

int menuMaker(Rig& r) { return r.menus.pickFromPopup(true, true, 1, "QV.MNU", "[ML.01]", "MAK"); }
int userBrowser(Rig& r) { return r.menus.pickFromMenuBar(true, true, 1, "QV.MNU", "[ML.03]", "UPB"); }

// The menu maker's pop-up of eleven items.
void BM_PopupOpen(benchmark::State& state) { openAndClose(state, menuMaker); }
BENCHMARK(BM_PopupOpen)->UseManualTime()->Iterations(2000);

// Down by one item: two items rewritten.
void BM_PopupMove(benchmark::State& state) { oneMove(state, 'P', menuMaker); }
BENCHMARK(BM_PopupMove)->UseManualTime()->Iterations(5000);

// The user browser's bar of eight captions, with entry 1's pull-down open.
void BM_MenuBarOpen(benchmark::State& state) { openAndClose(state, userBrowser); }
BENCHMARK(BM_MenuBarOpen)->UseManualTime()->Iterations(2000);

// Right by one entry: the pull-down closed, two captions and the description.
void BM_MenuBarMove(benchmark::State& state) { oneMove(state, 'M', userBrowser); }
BENCHMARK(BM_MenuBarMove)->UseManualTime()->Iterations(5000);

// A list of 600 entries scrolled through line by line: down to the lower
// marker, then Enter on it until the last entry is in view. Each line redraws
// the fifteen rows; the terminal is sent what changed after each key.
void BM_PickBoxScroll600(benchmark::State& state) {
  Rig rig;
  std::string list;
  for (int i = 1; i <= ListPickBox::maxEntries; ++i) list += "ENTRY" + std::to_string(i) + ".TXT\r\n";
  rig.m.ownDirectory->write("FIL.LST", list);
  constexpr int visible = 15;
  constexpr int scrolled = ListPickBox::maxEntries - visible;
  std::size_t rowMoveBytes = 0, scrollBytes = 0;
  double scrollSeconds = 0;
  for (auto _ : state) {
    Clock::time_point lastRead;
    scrollBytes = 0;
    scrollSeconds = 0;
    // Timed: from the end of one key's look at the screen to the next key read.
    rig.atEachKey([&](int n) {
      if (n > visible + 1) scrollSeconds += secondsSince(lastRead);
      const std::size_t bytes = rig.bytesNow();
      if (n == 2) rowMoveBytes = bytes;  // the first Down: the cursor one row lower
      if (n > visible + 1) scrollBytes += bytes;
      lastRead = Clock::now();
    });
    for (int i = 0; i < visible; ++i) rig.key('P');
    for (int i = 0; i < scrolled; ++i) rig.key(key::enter);
    rig.key(key::esc);
    benchmark::DoNotOptimize(rig.pickBox.pickFromListFile(5, true, true, "FIL.LST"));
    rig.bytesNow();
    state.SetIterationTime(scrollSeconds);
  }
  state.counters["row_move_bytes"] = static_cast<double>(rowMoveBytes);
  state.counters["bytes_per_line"] = static_cast<double>(scrollBytes) / scrolled;
  state.counters["ns_per_line"] = scrollSeconds * 1e9 / scrolled;
}
BENCHMARK(BM_PickBoxScroll600)->UseManualTime()->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
