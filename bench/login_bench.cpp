// What qvl does of a login before the first pass of the menus starts, on a
// data directory of the supplied files alone and with 2,000 files more (500
// of them programs): the data directory found, listed and checked, the
// session directory made (stale sessions and a killed writer's copies looked
// for) and, at the end, removed. The first pass then starts as a child of
// qvl's image.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "launcher/launcher.h"
#include "launcher/session_directory.h"
#include "platform/testing/scripted_machine.h"

namespace {

using namespace qv;
using qv::testing::TemporaryDirectory;

int noMenus(int, char**) { return 0; }

void BM_LoginStart(benchmark::State& state) {
  TemporaryDirectory root;
  const std::string data = root.file("data");
  const std::string init =
      "'" + std::string(QV_BINARY_DIR) + "/qvl' --init '" + data + "' --demo --generate-password > /dev/null";
  if (std::system(init.c_str()) != 0) {
    state.SkipWithError("qvl --init failed");
    return;
  }
  for (int i = 0; i < state.range(0); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/file%04d.dat", i);
    const std::string path = data + name;
    if (std::FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
    if (i % 4 == 0) ::chmod(path.c_str(), 0755);
  }
  LaunchOptions options;
  options.dataDirectory = data;
  const LauncherEnvironment env = LauncherEnvironment::ofThisProcess("qvl");
  for (auto _ : state) {
    LauncherSetup setup;
    setup.menuShell = noMenus;
    std::string error;
    if (!prepareLauncher(options, env, setup, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::unique_ptr<SessionDirectory> session = SessionDirectory::create(setup.dataDirectory, error, &setup.dataNames);
    benchmark::DoNotOptimize(session.get());
  }
  state.counters["other_files"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoginStart)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
