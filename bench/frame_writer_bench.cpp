// The frame writer on real terminal descriptions (terminfo's xterm-256color
// and tmux-256color): bytes per paint of a menu screen and per cell, the share
// of control bytes (moves, colours, erases), bytes for the highlight moving by
// one option, and the time of each. BM_PaintsCounted runs a fixed number of
// paints so that bench/frame_writer_instructions.sh can count the
// instructions of one under callgrind.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <term.h>

#include <string>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/frame_writer.h"
#include "platform/tty/terminfo_controls.h"

namespace {

using qv::Frame;
using qv::VideoMemory;

void put(Frame& f, int column, int row, std::uint8_t ch, std::uint8_t attr) {
  f[VideoMemory::offset(column, row)] = ch;
  f[VideoMemory::offset(column, row) + 1] = attr;
}

void text(Frame& f, int column, int row, std::uint8_t attr, const std::string& s) {
  for (char c : s) put(f, column++, row, static_cast<std::uint8_t>(c), attr);
}

// The demonstration menus' first screen, as the shell draws it: title and
// bar, the desktop pattern, the row of half blocks over the boxes, a framed
// box of options, the help line.
Frame menuScreen(int highlighted = 1) {
  Frame f;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) put(f, c, r, 0xB0, 0x19);
  for (int c = 1; c <= 80; ++c) {
    put(f, c, 1, ' ', 0x30);
    put(f, c, 2, ' ', 0x70);
    put(f, c, 3, 0xDC, 0x13);
    put(f, c, 25, ' ', 0x30);
  }
  text(f, 12, 1, 0x30, "QUORVANTELLIS Demonstration Menus            L01 M1 B1 O01    MENU");
  text(f, 5, 2, 0x70, "Files      Messages     Menus      Session");
  for (int r = 3; r <= 12; ++r)
    for (int c = 3; c <= 30; ++c) {
      std::uint8_t ch = r == 3 || r == 12 ? 0xCD : c == 3 || c == 30 ? 0xBA : ' ';
      if (r == 3 && c == 3) ch = 0xC9;
      if (r == 3 && c == 30) ch = 0xBB;
      if (r == 12 && c == 3) ch = 0xC8;
      if (r == 12 && c == 30) ch = 0xBC;
      put(f, c, r, ch, 0x1F);
    }
  const char* options[] = {"Directory listing", "Disk space", "Who is logged in", "Calendar",
                           "Date and time",     "Processes",  "Uptime",           "Log off"};
  for (int o = 0; o < 8; ++o) text(f, 5, 4 + o, o + 1 == highlighted ? 0x71 : 0x1F, options[o]);
  text(f, 1, 25, 0x30, " F1 Help  F2 Edit  F3 Users  F4 Logon  F5 Logoff  F6 DOS  F7 Jump  F10 Page");
  return f;
}

// Escape sequences and other control bytes, as a terminal would tell them from text.
std::size_t controlBytes(const std::string& out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < out.size();) {
    if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E)) ++j;
      n += j + 1 - i;
      i = j + 1;
    } else if (out[i] == '\x1b') {
      n += 2;
      i += 2;
    } else {
      if (static_cast<unsigned char>(out[i]) < 0x20) ++n;
      ++i;
    }
  }
  return n;
}

struct Description {
  explicit Description(const char* name) {
    int error = 0;
    loaded = setupterm(const_cast<char*>(name), -1, &error) == OK;
  }
  ~Description() {
    if (loaded) del_curterm(cur_term);
  }
  bool loaded = false;
};

const char* const terminals[] = {"xterm-256color", "tmux-256color"};

void BM_FirstPaint(benchmark::State& state) {
  Description description(terminals[state.range(0)]);
  if (!description.loaded) {
    state.SkipWithError("no such terminal description");
    return;
  }
  state.SetLabel(terminals[state.range(0)]);
  qv::TerminfoControls controls;
  qv::ColourMap map{qv::TerminalColours{256, false}};
  const Frame screen = menuScreen();
  std::string out;
  for (auto _ : state) {
    qv::FrameWriter writer(controls);
    out.clear();
    writer.write(screen, map.styles(), 0, 0, false, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["bytes_per_cell"] = static_cast<double>(out.size()) / 2000.0;
  state.counters["control_bytes_per_cell"] = static_cast<double>(controlBytes(out)) / 2000.0;
}
BENCHMARK(BM_FirstPaint)->Arg(0)->Arg(1);

void BM_HighlightMovesOneOption(benchmark::State& state) {
  Description description(terminals[state.range(0)]);
  if (!description.loaded) {
    state.SkipWithError("no such terminal description");
    return;
  }
  state.SetLabel(terminals[state.range(0)]);
  qv::TerminfoControls controls;
  qv::ColourMap map{qv::TerminalColours{256, false}};
  const Frame first = menuScreen(1), second = menuScreen(2);
  qv::FrameWriter writer(controls);
  std::string out;
  writer.write(first, map.styles(), 0, 0, false, out);
  std::size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    writer.write(second, map.styles(), 0, 0, false, out);
    bytes = out.size();
    out.clear();
    writer.write(first, map.styles(), 0, 0, false, out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HighlightMovesOneOption)->Arg(0)->Arg(1);

// A first paint, a fixed number of times: the count the instruction script divides by.
constexpr int countedPaints = 100;

void BM_PaintsCounted(benchmark::State& state) {
  Description description(terminals[state.range(0)]);
  state.SetLabel(terminals[state.range(0)]);
  qv::TerminfoControls controls;
  qv::ColourMap map{qv::TerminalColours{256, false}};
  const Frame screen = menuScreen();
  std::string out;
  out.reserve(8192);
  for (auto _ : state) {
    qv::FrameWriter writer(controls);
    out.clear();
    writer.write(screen, map.styles(), 0, 0, false, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["paints"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintsCounted)->Arg(0)->Arg(1)->Iterations(countedPaints);

}  // namespace

BENCHMARK_MAIN();
