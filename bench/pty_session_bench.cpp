// The real qv in a pseudo-terminal of 80 x 25: time from process start to the
// first complete menu screen, the bytes that paint sends, the bytes for one
// Down arrow and for a question box opening and closing, and the CPU used and
// the wake-ups while the menus and the time screen sit idle.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/testing/scripted_machine.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Session {
  pid_t pid = -1;
  int fd = -1;
  std::string output;

  ~Session() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    if (fd >= 0) ::close(fd);
  }

  // Reads until nothing has come for `quietMs`; returns the bytes read and the
  // time of the last byte.
  std::size_t readUntilQuiet(int quietMs, Clock::time_point& last, int limitMs = 5000) {
    std::size_t total = 0;
    auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    last = Clock::now();
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      int ready = ::poll(&p, 1, quietMs);
      if (ready <= 0 || Clock::now() > deadline) break;
      char buffer[8192];
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
      total += static_cast<std::size_t>(n);
      last = Clock::now();
    }
    return total;
  }

  void send(const std::string& keys) {
    if (::write(fd, keys.data(), keys.size()) < 0) std::abort();
  }

  // Time on the CPU in nanoseconds and the times it was woken to run, from the
  // scheduler's own counts.
  void schedstat(double& cpuSeconds, double& wakeups) const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0, waited = 0, slices = 0;
    stat >> nanoseconds >> waited >> slices;
    cpuSeconds = nanoseconds / 1e9;
    wakeups = slices;
  }
};

// A data directory as `qvl --init` makes it, with the demo menus.
const qv::testing::TemporaryDirectory& dataDirectory() {
  static qv::testing::TemporaryDirectory dir;
  static bool ready = false;
  if (!ready) {
    std::string target = dir.path() + "/data";
    std::string command = std::string(QV_BINARY_DIR) + "/qvl --init " + target + " --demo --generate-password > /dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    ready = true;
  }
  return dir;
}

bool start(Session& s, Clock::time_point& started) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  started = Clock::now();
  s.pid = ::forkpty(&s.fd, nullptr, nullptr, &size);
  if (s.pid < 0) return false;
  if (s.pid == 0) {
    std::string dir = dataDirectory().path() + "/data";
    if (::chdir(dir.c_str()) != 0) ::_exit(97);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    std::string qv = std::string(QV_BINARY_DIR) + "/qv";
    ::execl(qv.c_str(), "qv", "L011101", static_cast<char*>(nullptr));
    ::_exit(98);
  }
  return true;
}

void BM_FirstMenuScreen(benchmark::State& state) {
  dataDirectory();
  double bytes = 0;
  for (auto _ : state) {
    Session s;
    Clock::time_point started, last;
    if (!start(s, started)) state.SkipWithError("forkpty failed");
    bytes = static_cast<double>(s.readUntilQuiet(200, last));
    state.SetIterationTime(std::chrono::duration<double>(last - started).count());
  }
  state.counters["paint_bytes"] = bytes;
}
BENCHMARK(BM_FirstMenuScreen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_KeysInTheMenus(benchmark::State& state) {
  dataDirectory();
  double down = 0, open = 0, close = 0;
  for (auto _ : state) {
    Session s;
    Clock::time_point started, last;
    if (!start(s, started)) state.SkipWithError("forkpty failed");
    s.readUntilQuiet(200, last);
    auto t0 = Clock::now();
    s.send("\x1b[B");
    down = static_cast<double>(s.readUntilQuiet(150, last));
    state.SetIterationTime(std::chrono::duration<double>(last - t0).count());
    s.send("\x1b");  // Esc: the exit question opens in its box
    open = static_cast<double>(s.readUntilQuiet(150, last));
    s.send("n");
    close = static_cast<double>(s.readUntilQuiet(150, last));
  }
  state.counters["down_bytes"] = down;
  state.counters["question_open_bytes"] = open;
  state.counters["question_close_bytes"] = close;
}
BENCHMARK(BM_KeysInTheMenus)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Ten seconds without a key, after `keys` were sent: CPU time and wake-ups.
void idleFor10s(benchmark::State& state, const std::string& keys) {
  dataDirectory();
  double cpu = 0, wakeups = 0;
  for (auto _ : state) {
    Session s;
    Clock::time_point started, last;
    if (!start(s, started)) state.SkipWithError("forkpty failed");
    s.readUntilQuiet(200, last);
    if (!keys.empty()) {
      s.send(keys);
      s.readUntilQuiet(200, last);
    }
    double cpuBefore = 0, wakeupsBefore = 0, cpuAfter = 0, wakeupsAfter = 0;
    s.schedstat(cpuBefore, wakeupsBefore);
    ::sleep(10);
    s.schedstat(cpuAfter, wakeupsAfter);
    cpu = cpuAfter - cpuBefore;
    wakeups = wakeupsAfter - wakeupsBefore;
    state.SetIterationTime(10.0);
  }
  state.counters["cpu_seconds_in_10s"] = cpu;
  state.counters["wakeups_in_10s"] = wakeups;
}

// The blanker's delay as supplied (5 minutes) is the only deadline: no wake-up.
void BM_IdleInTheMenus(benchmark::State& state) { idleFor10s(state, ""); }
BENCHMARK(BM_IdleInTheMenus)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// F9: the time screen wakes once a second to show the next one.
void BM_IdleOnTheTimeScreen(benchmark::State& state) { idleFor10s(state, "\x1b[20~"); }
BENCHMARK(BM_IdleOnTheTimeScreen)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
