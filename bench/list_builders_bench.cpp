// The lists of the command-line editor's F10 made from the disk: the
// directory tree of a drive that holds 255 directories, and the programs of
// a directory of 2,000 files.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <string>

#include "editor/list_builders.h"
#include "platform/testing/scripted_machine.h"

namespace {

using namespace qv;
using qv::testing::ScriptedDisk;
using qv::testing::TemporaryDirectory;

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// 15 directories in the root, 15 in each of them and 15 in the first: 255.
void BM_BuildDirectoryListOf255(benchmark::State& state) {
  TemporaryDirectory dir;
  int made = 0;
  for (int i = 0; i < 15; ++i) {
    const std::string top = "D" + twoDigits(i);
    ::mkdir(dir.file(top).c_str(), 0755);
    ++made;
    for (int j = 0; j < 15; ++j, ++made) ::mkdir(dir.file(top + "/S" + twoDigits(j)).c_str(), 0755);
  }
  for (int k = 0; k < 15; ++k, ++made) ::mkdir(dir.file("D00/S00/T" + twoDigits(k)).c_str(), 0755);
  ScriptedDisk disk(dir.path());
  disk.searchDriveInDirectory(true);
  const BrowsePlace place{.drive = "C:", .directory = "", .driveNumber = 3};
  for (auto _ : state) benchmark::DoNotOptimize(buildDirectoryList(disk, place).noMatch);
  state.counters["directories"] = made;
  state.counters["list_bytes"] = static_cast<double>(dir.size(directoryListFile));
}
BENCHMARK(BM_BuildDirectoryListOf255)->Unit(benchmark::kMillisecond);

// 2,000 files, one in four a program (runnable, or a DOS program by its name).
void BM_BuildProgramListOf2000(benchmark::State& state) {
  TemporaryDirectory dir;
  ::mkdir(dir.file("BIN").c_str(), 0755);
  for (int i = 0; i < 2000; ++i) {
    const std::string name = "BIN/file" + std::to_string(i);
    switch (i % 8) {
      case 0: dir.write(name + ".EXE", ""); break;
      case 1:
        dir.write(name, "");
        ::chmod(dir.file(name).c_str(), 0755);
        break;
      default: dir.write(name + ".txt", ""); break;
    }
  }
  ScriptedDisk disk(dir.path());
  disk.searchDriveInDirectory(true);
  const BrowsePlace place{.drive = "C:", .directory = "\\BIN", .driveNumber = 3};
  for (auto _ : state) benchmark::DoNotOptimize(buildProgramList(disk, place).noMatch);
  state.counters["list_bytes"] = static_cast<double>(dir.size(programListFile));
}
BENCHMARK(BM_BuildProgramListOf2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
