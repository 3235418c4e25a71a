// Bytes the terminal is sent and time per diff for the screens the shell
// draws most: a first paint of a menu screen, a box of about 60 x 4 cells
// opening over it and closing again, and the highlight moving by one option.
// The same frames drawn by ncurses are measured beside ours.
#define NCURSES_WIDECHAR 1
#include <benchmark/benchmark.h>
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/frame_writer.h"

namespace {

using qv::Frame;
using qv::VideoMemory;

// Columns and rows count from 1, and each cell is two bytes, the character and then its attribute.
// Nothing is clipped or wrapped, so the caller must keep the string within its row.
void text(Frame& f, int column, int row, std::uint8_t attr, const std::string& s) {
  for (char c : s) {
    f[VideoMemory::offset(column, row)] = static_cast<std::uint8_t>(c);
    f[VideoMemory::offset(column, row) + 1] = attr;
    ++column;
  }
}

// Both ends are included, so 1 to 80 covers a full row.
void fill(Frame& f, int left, int top, int right, int bottom, std::uint8_t ch, std::uint8_t attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) text(f, c, r, attr, std::string(1, static_cast<char>(ch)));
}

// The order matters: the blank fill would wipe out any edge drawn before it, and a title must be
// written after the call because the top edge overwrites that row.
void frameBox(Frame& f, int left, int top, int right, int bottom, std::uint8_t attr, bool shadow) {
  fill(f, left, top, right, bottom, ' ', attr);
  for (int c = left + 1; c < right; ++c) {
    text(f, c, top, attr, "\xCD");
    text(f, c, bottom, attr, "\xCD");
  }
  for (int r = top + 1; r < bottom; ++r) {
    text(f, left, r, attr, "\xBA");
    text(f, right, r, attr, "\xBA");
  }
  text(f, left, top, attr, "\xC9");
  text(f, right, top, attr, "\xBB");
  text(f, left, bottom, attr, "\xC8");
  text(f, right, bottom, attr, "\xBC");
  if (shadow) {
    // The shadow changes only attribute bytes, so the characters beneath it stay readable. It
    // reaches one column and one row beyond the box, so callers keep right below 80 and bottom
    // below 25.
    for (int r = top + 1; r <= bottom + 1 && r <= 25; ++r) f[VideoMemory::offset(right + 1, r) + 1] = 0x08;
    for (int c = left + 1; c <= right + 1 && c <= 80; ++c) f[VideoMemory::offset(c, bottom + 1) + 1] = 0x08;
  }
}

// A menu screen: title bar, desktop pattern, three boxes of options, help line.
Frame menuScreen() {
  Frame f;
  fill(f, 1, 1, 80, 25, 0xB0, 0x17);
  fill(f, 1, 1, 80, 1, ' ', 0x70);
  text(f, 2, 1, 0x70, "QUORVANTELLIS                    Menu 1                        12:34:56");
  text(f, 2, 4, 0x1E, "CurrentUser> ADMIN");
  for (int box = 0; box < 3; ++box) {
    // Left edges fall at 3, 29 and 55, and right edges at 25, 51 and 77. The shadow of the first
    // box takes column 26, which leaves 27 and 28 as desktop.
    int left = 3 + box * 26;
    frameBox(f, left, 6, left + 22, 17, 0x1F, true);
    text(f, left + 2, 6, 0x1E, " Box " + std::to_string(box + 1) + " ");
    for (int o = 0; o < 8; ++o) text(f, left + 2, 8 + o, 0x1F, "Option " + std::to_string(box * 8 + o + 1) + " text");
  }
  fill(f, 1, 25, 80, 25, ' ', 0x70);
  text(f, 1, 25, 0x70, " F1 Help  F2 Edit  F3 Users  F4 Logon  F5 Logoff  F6 DOS  F7 Jump  F10 Page");
  return f;
}

// The frame is taken by value, so the caller keeps its unboxed screen for the closing diff.
Frame withMessageBox(Frame f) {
  frameBox(f, 10, 10, 69, 13, 0x4F, true);
  text(f, 13, 11, 0x4E, "The menu data file could not be written.");
  text(f, 13, 12, 0x4F, "Press any key to continue.");
  return f;
}

Frame withHighlight(Frame f, int option) {
  // Columns 4 to 24 are the inside of the first box, whose borders stand at 3 and 25. Only
  // attributes change, so moving from option 0 to 1 alters 21 cells in each of two rows, 42 in
  // all.
  for (int c = 4; c <= 24; ++c) f[VideoMemory::offset(c, 8 + option) + 1] = 0x71;
  return f;
}

// The writer lives as long as this object, so a later frame is measured against the one before.
// Members are initialised in declaration order, so controls must stay above writer.
struct Writer {
  qv::TerminalControls controls;  // ECMA-48: what xterm's terminfo entry spells out too
  qv::ColourMap map{qv::TerminalColours{256, false}};
  qv::FrameWriter writer{controls};
  std::size_t write(const Frame& f) {
    // A fresh string for each call makes its size the bytes of this frame alone.
    std::string out;
    writer.write(f, map.styles(), 0, 0, false, out);
    return out.size();
  }
};

void BM_FirstPaint(benchmark::State& state) {
  Frame screen = menuScreen();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A new Writer in each pass makes every frame a first paint; its construction is part of the
    // measured time.
    Writer w;
    bytes = w.write(screen);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FirstPaint);

void BM_BoxOpenAndClose(benchmark::State& state) {
  Frame screen = menuScreen();
  Frame boxed = withMessageBox(screen);
  Writer w;
  // This untimed write sets the starting point, so even the first pass measures an opening box and
  // not a full paint.
  w.write(screen);
  std::size_t open = 0, close = 0;
  for (auto _ : state) {
    open = w.write(boxed);
    close = w.write(screen);
  }
  state.counters["open_bytes"] = static_cast<double>(open);
  state.counters["close_bytes"] = static_cast<double>(close);
  // Each pass makes two diffs, so 1000 passes in one second are reported as 2000 per second.
  state.counters["diffs"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 2), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoxOpenAndClose);

void BM_HighlightMovesOneOption(benchmark::State& state) {
  Frame first = withHighlight(menuScreen(), 0);
  Frame second = withHighlight(menuScreen(), 1);
  Writer w;
  w.write(first);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = w.write(second);
    // Moving back restores the start for the next pass. It is timed too, so one pass covers two
    // moves while bytes counts only the first.
    w.write(first);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HighlightMovesOneOption);

void BM_IdenticalFrame(benchmark::State& state) {
  Frame screen = menuScreen();
  Writer w;
  w.write(screen);
  // Nothing differs from the frame before, so this is the cost of finding that out.
  for (auto _ : state) benchmark::DoNotOptimize(w.write(screen));
}
BENCHMARK(BM_IdenticalFrame);

// ---- the same frames through ncurses, for comparison ----

class CursesScreen {
 public:
  CursesScreen() {
    // The locale must be set before newterm, since ncurses takes its character encoding from it.
    std::setlocale(LC_ALL, "C.UTF-8");
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    screen_ = newterm("xterm-256color", out_, in_);
    start_color();
    // Pair 0 is reserved for the default colours, so attribute a uses pair a + 1: 0x1F becomes
    // pair 32, with foreground 15 and background 1.
    for (int a = 0; a < 128; ++a) init_pair(static_cast<short>(a + 1), ansi(a & 15), ansi((a >> 4) & 7));
  }
  ~CursesScreen() {
    // endwin still writes to the output, so both streams are closed last.
    endwin();
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
  }
  std::size_t draw(const Frame& f) {
    // The result is how far the output file's position moves during this call.
    long before = std::ftell(out_);
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        std::uint8_t ch = f[VideoMemory::offset(c + 1, r + 1)], attr = f[VideoMemory::offset(c + 1, r + 1) + 1];
        wchar_t glyph[2] = {static_cast<wchar_t>(qv::cp437ToUnicode(ch)), 0};
        cchar_t cell;
        // Bit 7 becomes blinking and the other seven bits choose the pair, so 0x9F blinks in pair
        // 32.
        setcchar(&cell, glyph, attr & 0x80 ? A_BLINK : A_NORMAL, static_cast<short>((attr & 0x7F) + 1), nullptr);
        mvadd_wch(r, c, &cell);
      }
    refresh();
    std::fflush(out_);
    return static_cast<std::size_t>(std::ftell(out_) - before);
  }

 private:
  // IBM colours hold blue in bit 0 and red in bit 2, ANSI the reverse. Those two bits swap while
  // green and intensity stay: 1 becomes 4, and 14 becomes 11.
  static short ansi(int ibm) { return static_cast<short>((ibm & 0x0A) | ((ibm & 1) << 2) | ((ibm & 4) >> 2)); }
  std::FILE* out_;
  std::FILE* in_;
  SCREEN* screen_;
};

void BM_CursesFirstPaint(benchmark::State& state) {
  Frame screen = menuScreen();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Setting up and closing curses is timed along with the paint.
    CursesScreen curses;
    bytes = curses.draw(screen);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CursesFirstPaint);

void BM_CursesBoxOpenAndClose(benchmark::State& state) {
  Frame screen = menuScreen();
  Frame boxed = withMessageBox(screen);
  CursesScreen curses;
  // Drawn once outside the loop, so that refresh has a previous screen to compare with.
  curses.draw(screen);
  std::size_t open = 0, close = 0;
  for (auto _ : state) {
    open = curses.draw(boxed);
    close = curses.draw(screen);
  }
  state.counters["open_bytes"] = static_cast<double>(open);
  state.counters["close_bytes"] = static_cast<double>(close);
}
BENCHMARK(BM_CursesBoxOpenAndClose);

void BM_CursesHighlightMovesOneOption(benchmark::State& state) {
  Frame first = withHighlight(menuScreen(), 0);
  Frame second = withHighlight(menuScreen(), 1);
  CursesScreen curses;
  curses.draw(first);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = curses.draw(second);
    // Puts the highlight back so that every pass measures the same move; the time includes it, the
    // byte count does not.
    curses.draw(first);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CursesHighlightMovesOneOption);

}  // namespace

BENCHMARK_MAIN();
