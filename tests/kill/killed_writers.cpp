// Writers of the shared files killed at random instants: the menu maker's
// save, a qvmenu import and qvl --init. After each kill the next start does
// its clean-up, and the files are read back by a reader of this file's own,
// which knows the record layout and shares no code with the writers: every
// page must be all old or all new, every data directory whole, absent, or
// taken up by the next --init.
//
//   qv_killed_writers BUILD_DIR [KILLS]     KILLS (default 200) shared by the three kinds
//
// It ends with "N passed, N failed" and exit status 0 when every check held.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/session_directory.h"
#include "menu/menu_files.h"
#include "platform/posix/host_disk.h"

namespace fs = std::filesystem;

namespace {

int passed = 0, failed = 0;
std::map<std::string, int> outcomes;

void check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::cerr << "FAILED: " << what << "\n";
  }
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// --- the independent reader: the record tables, byte by byte

constexpr std::size_t pageRecord = 70, boxRecord = 22, optionRecord = 350;
constexpr std::size_t titleAt = 5 + 13;  // after five bytes of layout and the button text
constexpr std::size_t padAt = 11;        // after eleven bytes of layout and count

std::string textAt(const std::string& bytes, std::size_t at) {
  if (at >= bytes.size()) return "?";
  const std::size_t length = static_cast<unsigned char>(bytes[at]);
  return at + 1 + length <= bytes.size() ? bytes.substr(at + 1, length) : "?";
}

std::string name(int level, int page, const char* extension) {
  char text[16];
  if (page)
    std::snprintf(text, sizeof text, "QV%02d%d.%s", level, page, extension);
  else
    std::snprintf(text, sizeof text, "QV%02d.%s", level, extension);
  return text;
}

// The version each file of level 1, pages 1..pages carries: the page's title
// in the button file, box 1's pad text in the box file, option 1's text in the
// option file. "?" for a file of the wrong size.
std::vector<std::string> versionsIn(const fs::path& dir, int pages) {
  std::vector<std::string> versions;
  const std::string buttons = readFile(dir / name(1, 0, "BOD"));
  for (int p = 1; p <= pages; ++p) {
    versions.push_back(buttons.size() == 9 * pageRecord ? textAt(buttons, (p - 1) * pageRecord + titleAt) : "?");
    const std::string boxes = readFile(dir / name(1, p, "POD"));
    versions.push_back(boxes.size() == 6 * boxRecord ? textAt(boxes, padAt) : "?");
    const std::string options = readFile(dir / name(1, p, "MOD"));
    versions.push_back(options.size() == 96 * optionRecord ? textAt(options, 0) : "?");
  }
  return versions;
}

bool allSame(const std::vector<std::string>& versions) {
  for (const std::string& v : versions)
    if (v != versions.front() || v == "?") return false;
  return true;
}

std::string versionText(int version) {
  char text[16];
  std::snprintf(text, sizeof text, "V%06d", version);
  return text;
}

std::vector<std::string> leftovers(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string n = entry.path().filename().string();
    if (n.find(".$$") != std::string::npos || n == "QVU.TMP") names.push_back(n);
  }
  return names;
}

// --- kills

using Clock = std::chrono::steady_clock;

// Starts `child`, kills it after `delay` unless it has ended; true when it was killed.
template <typename Child>
bool killAfter(std::chrono::microseconds delay, Child child) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    child();
    ::_exit(0);
  }
  std::this_thread::sleep_for(delay);
  const bool killed = ::kill(pid, SIGKILL) == 0;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return killed && WIFSIGNALED(status);
}

std::chrono::microseconds timed(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
}

void runProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
  for (const auto& [key, value] : env) ::setenv(key.c_str(), value.c_str(), 1);
  int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  ::dup2(null, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

int waitFor(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) runProgram(args, env);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What the next qvl start does before anything else: under the lock, finish
// a save cut short, then remove the copies killed writers left.
void nextStart(const fs::path& dir) {
  std::string error;
  auto session = qv::SessionDirectory::create(dir.string(), error);
  check(session != nullptr, "the next start makes its session: " + error);
}

// The menu maker's save in a loop: each save puts the next version into the
// page's title, box 1's pad text and option 1's text, the three files of one edit.
[[noreturn]] void saveForever(const fs::path& dir) {
  qv::HostDisk disk(dir.string());
  qv::MenuTables tables;
  qv::MenuFiles files(disk, tables, [](int) { ::_exit(3); });
  qv::MenuLocation location{1, 1, 1, 1};
  files.loadLocation(location);
  int version = std::atoi(tables.page(1).title.str().c_str() + 1);
  for (;;) {
    const std::string text = versionText(++version);
    tables.page(1).title = text;
    tables.box(1).padText = text;
    tables.option(1, 1).optionText = text;
    if (files.saveEdits(1, 1, 1) != qv::dos::ok) ::_exit(4);
  }
}

void killedSaves(const fs::path& root, int kills, std::mt19937& random) {
  const fs::path dir = root / "saves";
  fs::create_directory(dir);
  // A first save, not killed, so that every file carries a version.
  if (killAfter(std::chrono::milliseconds(300), [&] { saveForever(dir); })) {}
  nextStart(dir);
  std::uniform_int_distribution<int> delay(0, 30000);
  for (int i = 0; i < kills; ++i) {
    const std::vector<std::string> before = versionsIn(dir, 1);
    killAfter(std::chrono::microseconds(delay(random)), [&] { saveForever(dir); });
    const bool intent = fs::exists(dir / "QVSAVE.$$I");
    ++outcomes[intent ? "save killed between its renames" : "save killed before or after its renames"];
    nextStart(dir);
    const std::vector<std::string> after = versionsIn(dir, 1);
    check(allSame(after),
          "save " + std::to_string(i) + ": the page is one version: " + after[0] + " " + after[1] + " " + after[2]);
    check(after[0] >= before[0], "save " + std::to_string(i) + ": no version went back");
    check(leftovers(dir).empty(), "save " + std::to_string(i) + ": the next start leaves no copies");
  }
}

std::string description(int version) {
  const std::string v = versionText(version);
  std::string text;
  for (int p = 1; p <= 2; ++p) {
    const std::string page = std::to_string(p);
    text += "[page 1 " + page + "]\ntitle = " + v + "\n[box 1 " + page + " 1]\npad = " + v + "\n[option 1 " + page +
            " 1 1]\ntext = " + v + "\ncommand = ls\n";
  }
  return text;
}

void killedImports(const fs::path& root, const fs::path& build, int kills, std::mt19937& random) {
  const fs::path dir = root / "imports";
  fs::create_directory(dir);
  const fs::path source = root / "menus.txt";
  const std::string qvmenu = (build / "qvmenu").string();
  writeFile(source, description(0));
  std::chrono::microseconds longest{0};
  for (int i = 0; i < 5; ++i) {
    const auto took = timed([&] { check(waitFor({qvmenu, source.string(), dir.string()}) == 0, "qvmenu imports"); });
    longest = std::max(longest, took);
  }
  std::uniform_int_distribution<long> delay(0, longest.count() * 5 / 4);
  for (int i = 1; i <= kills; ++i) {
    const std::string before = versionsIn(dir, 2)[0];
    writeFile(source, description(i));
    const bool killed = killAfter(std::chrono::microseconds(delay(random)), [&] {
      runProgram({qvmenu, source.string(), dir.string()});
    });
    const bool intent = fs::exists(dir / "QVSAVE.$$I");
    ++outcomes[!killed  ? "import ended before the kill"
               : intent ? "import killed between its renames"
                        : "import killed before or after its renames"];
    nextStart(dir);
    const std::vector<std::string> after = versionsIn(dir, 2);
    check(allSame(after),
          "import " + std::to_string(i) + ": both pages are one version, " + after[0] + " .. " + after[5]);
    check(after[0] == before || after[0] == versionText(i), "import " + std::to_string(i) + ": old or new");
    check(leftovers(dir).empty(), "import " + std::to_string(i) + ": the next start leaves no copies");
  }
}

// A data directory as --init leaves it: the user file, every supplied file as
// supplied, the first page's menu files whole.
bool wholeDataDirectory(const fs::path& dir, const fs::path& supplied) {
  const std::string users = readFile(dir / "QV.USR");
  if (users.size() != 374 || users.substr(187 + 1, 13) != "ADMINISTRATOR") return false;
  for (const auto& entry : fs::directory_iterator(supplied)) {
    const std::string n = entry.path().filename().string();
    if (!entry.is_regular_file() || n[0] == '.' || n.rfind("QV0", 0) == 0 || n.rfind("QV1", 0) == 0) continue;
    if (readFile(dir / n) != readFile(entry.path())) return false;
  }
  return fs::file_size(dir / "QV01.BOD") == 630 && fs::file_size(dir / "QV011.POD") == 132 &&
         fs::file_size(dir / "QV011.MOD") == 33600 && textAt(readFile(dir / "QV011.MOD"), 0) == "Log out";
}

void killedInits(const fs::path& root, const fs::path& build, int kills, std::mt19937& random) {
  const std::string qvl = (build / "qvl").string();
  const fs::path supplied = build / "data", password = root / "password.txt";
  writeFile(password, "ABC123\n");
  const std::map<std::string, std::string> env = {{"QV_DATA", supplied.string()}};
  std::chrono::microseconds longest{0};
  for (int i = 0; i < 3; ++i) {
    const fs::path dir = root / ("init-timed-" + std::to_string(i));
    const auto took = timed([&] {
      check(waitFor({qvl, "--init", dir.string(), "--password-file", password.string()}, env) == 0, "qvl --init");
    });
    longest = std::max(longest, took);
    check(wholeDataDirectory(dir, supplied), "an --init not killed makes a whole directory");
  }
  std::uniform_int_distribution<long> delay(0, longest.count() * 5 / 4);
  for (int i = 0; i < kills; ++i) {
    const fs::path dir = root / ("init-" + std::to_string(i));
    const std::vector<std::string> args = {qvl, "--init", dir.string(), "--password-file", password.string()};
    killAfter(std::chrono::microseconds(delay(random)), [&] { runProgram(args, env); });
    const std::string label = "init " + std::to_string(i);
    if (!fs::exists(dir) || fs::is_empty(dir)) {
      ++outcomes["init left no directory or an empty one"];
    } else if (fs::exists(dir / "QV.USR")) {
      ++outcomes["init left a whole directory"];
      check(wholeDataDirectory(dir, supplied), label + ": a directory with QV.USR is whole");
      continue;
    } else {
      ++outcomes["init left a directory that the next --init takes up"];
      check(fs::exists(dir / "QVINIT.$$$"), label + ": a directory without QV.USR holds the mark");
    }
    // Absent, empty or taken up: the next --init makes it whole.
    check(waitFor(args, env) == 0, label + ": the next --init succeeds");
    check(wholeDataDirectory(dir, supplied), label + ": and makes it whole");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: qv_killed_writers BUILD_DIR [KILLS]\n";
    return 2;
  }
  const fs::path build = fs::absolute(argv[1]);
  const int kills = argc > 2 ? std::atoi(argv[2]) : 200;
  std::string base = (fs::temp_directory_path() / "qvkills.XXXXXX").string();
  if (::mkdtemp(base.data()) == nullptr) return 2;
  const fs::path root = base;
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::cout << "seed " << seed << ", " << kills << " kills\n";

  killedSaves(root, kills - 2 * (kills / 3), random);
  killedImports(root, build, kills / 3, random);
  killedInits(root, build, kills / 3, random);

  for (const auto& [what, count] : outcomes) std::cout << count << " " << what << "\n";
  std::error_code ignored;
  if (failed == 0)
    fs::remove_all(root, ignored);
  else
    std::cout << "left for a look: " << root << "\n";
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
