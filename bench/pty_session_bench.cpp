// The real qv in a pseudo-terminal of 80 x 25: time from process start to the
// first complete menu screen, the bytes that paint sends, the bytes for one
// Down arrow and for a question box opening and closing, the CPU used and
// the wake-ups while the menus and the time screen sit idle, and a relaunch
// hop through the launcher against qv's own start.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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
    std::string command =
        std::string(QV_BINARY_DIR) + "/qvl --init " + target + " --demo --generate-password > /dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    ready = true;
  }
  return dir;
}

// A data directory whose only option is `true` and then [L] C, with security
// off, so that Enter on it goes straight through the launcher and back.
const std::string& hopDirectory() {
  static qv::testing::TemporaryDirectory dir;
  static const std::string data = dir.path() + "/data";
  static bool ready = false;
  if (!ready) {
    const std::string bin = QV_BINARY_DIR;
    if (std::system((bin + "/qvl --init " + data + " --generate-password > /dev/null").c_str()) != 0) std::abort();
    std::ofstream(dir.path() + "/menus.txt") << "[page 1 1]\ntitle = Hop\n[box 1 1 1]\npad = Hop\n"
                                                "[option 1 1 1 1]\ntext = True\ncommand = true\ncommand = [L] C\n";
    if (std::system((bin + "/qvmenu " + dir.path() + "/menus.txt " + data + " > /dev/null").c_str()) != 0) std::abort();
    // Switch 8 off: no logon before the pick.
    std::string ini;
    {
      std::ifstream in(data + "/QVC.INI", std::ios::binary);
      ini.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string on = "  0  0  0  0  1  0  0  1  0  0";
    const std::size_t at = ini.find(on);
    if (at == std::string::npos) std::abort();
    ini.replace(at, on.size(), "  0  0  0  0  1  0  0  0  0  0");
    std::ofstream(data + "/QVC.INI", std::ios::binary) << ini;
    ready = true;
  }
  return data;
}

// Starts `program` (qv or qvl, from the build) with its arguments in `dir`.
bool start(Session& s, Clock::time_point& started, const std::string& dir, const char* program, const char* argument1,
           const char* argument2 = nullptr, const char* argument3 = nullptr) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  started = Clock::now();
  s.pid = ::forkpty(&s.fd, nullptr, nullptr, &size);
  if (s.pid < 0) return false;
  if (s.pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(97);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    std::string path = std::string(QV_BINARY_DIR) + "/" + program;
    ::execl(path.c_str(), program, argument1, argument2, argument3, static_cast<char*>(nullptr));
    ::_exit(98);
  }
  return true;
}

bool start(Session& s, Clock::time_point& started) {
  return start(s, started, dataDirectory().path() + "/data", "qv", "L011101");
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

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Enter on an option `true■[L] C` until the menus are painted again: qv ends,
// the launcher runs the batch through the host shell and starts qv anew. Each
// iteration also times qv's own start to its first paint, so the two are
// measured side by side; the counters are the medians and their ratio.
// `audit` is the record qvl keeps ("--audit=FILE"); without it, syslog, which
// costs next to nothing where no daemon listens.
void relaunchHop(benchmark::State& state, const char* audit) {
  const std::string& dir = hopDirectory();
  std::vector<double> starts, hops;
  for (auto _ : state) {
    {
      Session s;
      Clock::time_point started, last;
      if (!start(s, started, dir, "qv", "L011101")) state.SkipWithError("forkpty failed");
      s.readUntilQuiet(200, last);
      starts.push_back(milliseconds(last - started));
    }
    Session s;
    Clock::time_point started, last;
    if (!start(s, started, dir, "qvl", "-d", dir.c_str(), audit)) state.SkipWithError("forkpty failed");
    s.readUntilQuiet(200, last);
    const auto enter = Clock::now();
    s.send("\r");
    s.readUntilQuiet(200, last);
    hops.push_back(milliseconds(last - enter));
    state.SetIterationTime(hops.back() / 1000);
    // Esc and Y: the launcher's run ends.
    s.send("\x1b");
    s.readUntilQuiet(150, last);
    s.send("y");
    s.readUntilQuiet(150, last);
  }
  state.counters["start_ms"] = median(starts);
  state.counters["hop_ms"] = median(hops);
  state.counters["hop_over_start"] = median(hops) / median(starts);
}

void BM_RelaunchHop(benchmark::State& state) { relaunchHop(state, nullptr); }
BENCHMARK(BM_RelaunchHop)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);

// The same with the record in a file: qv's line for the option, qvl's for each
// of the two batch lines, each opened, checked, written and closed.
void BM_RelaunchHopRecordedInAFile(benchmark::State& state) {
  static const std::string audit = "--audit=" + hopDirectory() + "/../audit.log";
  relaunchHop(state, audit.c_str());
}
BENCHMARK(BM_RelaunchHopRecordedInAFile)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);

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
