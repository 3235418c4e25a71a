// Translating a full command string, and one whole qv run in mode X.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../tests/support/menu_fixture.h"
#include "../tests/support/supplied_files.h"
#include "platform/testing/scripted_machine.h"
#include "shell/system.h"

namespace {

using namespace qv;
using qv::testing::cmds;

// 255 characters: a repeat, two includes and plain lines.
std::string fullCommandString() {
  std::string s = cmds({"[M] 3 9", "COPY A.TXT B.TXT", "[I] 011102", "ECHO step", "[I] 011103"});
  // Each turn adds 17 characters, so the loop may end as high as 266; the cut below brings the
  // string back to 255 at most.
  while (s.size() < 250)
    s += "\xFE"
         "REM padding line";
  return s.substr(0, 255);
}

void prepare(const qv::testing::TemporaryDirectory& dir) {
  qv::testing::installSuppliedFiles(dir);
  dir.write("QV.USR", qv::testing::userRecordBytes("NoUser", "", 10));
  // The first option includes the other two through 011102 and 011103, so all three have to be
  // present for its translation.
  qv::testing::writeOptionFile(dir, 1, 1,
                               {{1, 1, "Full", fullCommandString()},
                                {1, 2, "Two", cmds({"DIR /W", "[M] 2 4", "VER", "CLS"})},
                                {1, 3, "Three", cmds({"SET X=1", "ECHO %X%"})}});
  qv::testing::writeBoxFile(dir, 1, 1, {3});
}

// The translation alone: split, expand, write and close QVEXEC.BAT.
void BM_TranslateFullCommandString(benchmark::State& state) {
  qv::testing::ScriptedMachine m;
  // The files must be in place before loadLocation reads them below.
  prepare(*m.ownDirectory);
  // The objects are declared in the order they depend on one another. Locals are destroyed in
  // reverse, so the interpreter goes before anything it was given.
  MenuTables tables;
  MenuFiles files(m.disk, tables, [](int) {});
  BatchFile batch(m.disk, m.dos);
  ScreenKit kit(m.machine());
  DateTime dateTime(m.clock, kit.settings(), [] { return false; });
  ScreenBlanker blanker(m.input, m.clock, kit.settings(), kit.video(), kit.windows());
  KeyboardInput input(m.input, m.input, m.clock, m.speaker, kit.settings(), blanker, dateTime);
  Messages messages(m.clock, kit.settings(), kit.video(), kit.windows(), input);
  ShellState shell;
  shell.location = MenuLocation{1, 1, 1, 1};
  // Loading the location happens once, outside the timed loop, unlike in the mode X runs below.
  files.loadLocation(shell.location);
  TextFieldEditor fields(kit.video(), kit.settings(), kit.mainScreen(), input, {});
  NumberFieldEditor numbers(kit.video(), kit.settings(), kit.mainScreen(), input, m.clock, {});
  CommandInterpreter interpreter({.files = files,
                                  .tables = tables,
                                  .state = shell,
                                  .batch = batch,
                                  .programs = m.programs,
                                  .clock = m.clock,
                                  .kit = kit,
                                  .bios = m.video,
                                  .input = input,
                                  .messages = messages,
                                  .fields = fields,
                                  .numbers = numbers,
                                  .repaintScreen = {},
                                  .audit = AuditLog::none()});
  // The same interpreter translates the same string in each pass. Handing the result to
  // DoNotOptimize keeps the compiler from dropping it.
  for (auto _ : state) benchmark::DoNotOptimize(interpreter.translateCommandString().batchHasContent);
  state.counters["lines"] = interpreter.lines().count();
  // Read after the loop, so this is the size of the batch that the last pass left behind.
  state.counters["batch_bytes"] = static_cast<double>(m.ownDirectory->size("QVEXEC.BAT"));
}
BENCHMARK(BM_TranslateFullCommandString)->Unit(benchmark::kMicrosecond);

// Start-up, loading the location and translating, in process.
void BM_ModeXRunInProcess(benchmark::State& state) {
  qv::testing::ScriptedMachine m;
  prepare(*m.ownDirectory);
  // The machine and its files are prepared once and shared by all passes, so only runSystem is
  // timed.
  for (auto _ : state) benchmark::DoNotOptimize(runSystem(m.machine(), {"X011101"}).exitCode);
}
BENCHMARK(BM_ModeXRunInProcess)->Unit(benchmark::kMicrosecond);

void BM_WholeRunInModeX(benchmark::State& state) {
  qv::testing::TemporaryDirectory dir;
  prepare(dir);
  const std::string qv = std::string(QV_BINARY_DIR) + "/qv";
  for (auto _ : state) {
    // Process creation, program loading and exit all count towards the time, which is what sets
    // this apart from the in-process run.
    pid_t child = fork();
    if (child == 0) {
      // Only the child changes directory, so the benchmark's own stays as it was. _exit leaves
      // without running the exit handlers or flushing the stdio buffers copied from the parent.
      if (chdir(dir.path().c_str()) != 0) _exit(99);
      execl(qv.c_str(), "qv", "X011101", static_cast<char*>(nullptr));
      // execl returns only when it fails, so status 98 means qv could not be started and 99 that
      // the directory could not be entered.
      _exit(98);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status, so WIFEXITED is tested first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("qv failed");
  }
}
BENCHMARK(BM_WholeRunInModeX)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
