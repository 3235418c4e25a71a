// The layering of src/, checked on the source tree: every #include "folder/..."
// must point down the layers or be one of the pairs listed here with the reason,
// and the folders, with those pairs, must include each other in no cycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

// Top to bottom: a folder may include its own folder and every folder below it.
// The screen kit owns the settings tables and reads them at start-up, and every
// window takes its colours from them, so screen/ stands above settings/;
// settings/ shows its notices through the kit (SettingsFileScreen).
const std::vector<std::string> layers = {
    "main",      // the programs: arguments and nothing else
    "launcher",  // the launcher's logic, on the host's services
    "shell",    "editor", "users",  "command",  "menu",
    "session",  // the run's shared record, under every layer that acts on it
    "lists",    "fields", "screen", "settings", "text",
    "platform",  // the machine's interfaces
};

// Every folder under platform/ is a machine, or a part of one, below the
// interfaces: it may include them and the portable terminal core, so that a
// new host or console is a folder of its own and nothing more here.
bool isMachine(const std::string& folder) {
  return folder.rfind("platform/", 0) == 0 && folder.find('/', 9) == std::string::npos && folder.size() > 9;
}

// Pairs beside the layers and the machines' rule.
struct Pair {
  const char* from;
  const char* to;  // a folder, or one header
};
const std::vector<Pair> allowedPairs = {
    // The POSIX host's console stands on its system.
    {"platform/tty", "platform/posix"},
};

bool known(const std::string& folder) {
  return isMachine(folder) || std::find(layers.begin(), layers.end(), folder) != layers.end();
}

int layerOf(const std::string& folder) {
  auto at = std::find(layers.begin(), layers.end(), folder);
  return at == layers.end() ? -1 : static_cast<int>(at - layers.begin());
}

std::string folderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// `include` as written, "menu/menu_files.h".
bool allowed(const std::string& from, const std::string& include) {
  const std::string to = folderOf(include);
  if (to == from) return true;
  for (const Pair& p : allowedPairs)
    if (from == p.from && (to == p.to || include == p.to)) return true;
  if (isMachine(from) && from != "platform/terminal" && to == "platform/terminal") return true;
  if (isMachine(from) && to == "platform") return true;
  const int a = layerOf(from), b = layerOf(to);
  return a >= 0 && b >= 0 && a < b;
}

struct SourceFile {
  std::string path;    // relative to src/
  std::string folder;  // "shell", "platform/posix"
};

std::vector<SourceFile> sourceFiles() {
  const fs::path root = fs::path(QV_SOURCE_DIR) / "src";
  std::vector<SourceFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    files.push_back({relative, folderOf(relative)});
  }
  std::sort(files.begin(), files.end(), [](const SourceFile& x, const SourceFile& y) { return x.path < y.path; });
  return files;
}

TEST(IncludeLayers, TheCheckTellsDownFromUp) {
  struct Case {
    const char* from;
    const char* include;
    bool allowed;
  };
  for (const Case& c : std::vector<Case>{{"shell", "menu/menu_files.h", true},
                                         {"menu", "shell/navigator.h", false},
                                         {"screen", "settings/settings_tables.h", true},
                                         {"settings", "screen/video_kit.h", false},
                                         {"menu", "session/shell_state.h", true},
                                         {"session", "menu/menu_tables.h", false},
                                         {"fields", "session/shell_state.h", false},
                                         {"shell", "platform/tty/terminal.h", false},
                                         {"platform/posix", "platform/tty/terminal.h", false},
                                         {"platform/testing", "platform/posix/host_disk.h", false},
                                         {"main", "platform/host_machine.h", true},
                                         {"main", "platform/posix/host_disk.h", false},
                                         {"launcher", "platform/posix/child_process.h", false},
                                         {"platform", "text/text_helpers.h", false},
                                         {"platform/win", "platform/terminal/frame_writer.h", true},
                                         {"platform/terminal", "platform/tty/terminal.h", false},
                                         {"platform/posix", "launcher/launcher.h", false}}) {
    EXPECT_EQ(allowed(c.from, c.include), c.allowed) << c.from << " -> " << c.include;
  }
}

TEST(IncludeLayers, EveryFolderOfTheSourceHasItsPlace) {
  const std::vector<SourceFile> files = sourceFiles();
  ASSERT_FALSE(files.empty());
  std::set<std::string> unplaced;
  for (const SourceFile& f : files)
    if (!known(f.folder)) unplaced.insert(f.folder.empty() ? f.path : f.folder);
  EXPECT_TRUE(unplaced.empty()) << "not in the layers: " << *unplaced.begin();
}

struct Include {
  std::string from;  // the file, relative to src/
  int line;
  std::string include;  // as written, "menu/menu_files.h"
};

std::vector<Include> quotedIncludes() {
  const std::regex quoted(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<Include> includes;
  for (const SourceFile& f : sourceFiles()) {
    std::ifstream in(fs::path(QV_SOURCE_DIR) / "src" / f.path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch match;
      if (std::regex_search(line, match, quoted)) includes.push_back({f.path, number, match[1]});
    }
  }
  return includes;
}

TEST(IncludeLayers, EveryIncludePointsDownTheLayers) {
  const std::vector<Include> includes = quotedIncludes();
  EXPECT_GT(includes.size(), 100u);
  for (const Include& i : includes)
    if (!known(folderOf(i.include)) || !allowed(folderOf(i.from), i.include))
      ADD_FAILURE() << i.from << ":" << i.line << ": " << i.include;
}

// The pairs beside the layers could close a loop that the layers alone cannot.
TEST(IncludeLayers, NoFoldersIncludeEachOtherRoundACycle) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Include& i : quotedIncludes()) {
    const std::string from = folderOf(i.from), to = folderOf(i.include);
    if (from != to) edges[from].insert(to);
  }
  // Depth first: a folder met again while it is still on the path closes a cycle.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<bool(const std::string&)> cycleFrom = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    for (const std::string& next : edges[folder]) {
      if (state[next] == 1) {
        path.push_back(next);
        return true;
      }
      if (state[next] == 0 && cycleFrom(next)) return true;
    }
    path.pop_back();
    state[folder] = 2;
    return false;
  };
  for (const auto& [folder, targets] : edges) {
    if (state[folder] != 0 || !cycleFrom(folder)) continue;
    std::string loop = path.back();
    for (auto f = std::find(path.begin(), path.end(), path.back()) + 1; f != path.end(); ++f) loop += " -> " + *f;
    FAIL() << "a cycle of folders: " << loop;
  }
}

}  // namespace
}  // namespace qv
