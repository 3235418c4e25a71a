// The settings reader: any bytes as QVC.INI. What reads is written and read
// again into the same tables.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/run_end.h"
#include "settings/initialization_file.h"

namespace {

// Checks that settings survive a round trip: the input is read into one set of tables, written
// out, read into a second set, and the two are compared. An input refused at the first read ends
// the run quietly, but after that any failure is a finding, since the file is then the writer's
// own.
struct Halted {};

class QuietScreen : public qv::SettingsFileScreen {
 public:
  void flashNotice(std::string_view) override {}
  // Must not return, so it throws; the type is private to this file, which keeps a halt apart from
  // the reader's other errors.
  [[noreturn]] void halt(std::string_view) override { throw Halted{}; }
};

bool sameTables(const qv::SettingsTables& a, const qv::SettingsTables& b) {
  using qv::SettingsTables;
  for (int n = 1; n <= SettingsTables::colourSetCount; ++n)
    if (!(a.colourSet(n) == b.colourSet(n))) return false;
  for (int row = 0; row <= 1; ++row)
    if (a.paletteRow(row) != b.paletteRow(row)) return false;
  for (int n = 1; n <= SettingsTables::entryCount; ++n) {
    if (a.switchOn(n) != b.switchOn(n) || a.numeric(n) != b.numeric(n) || a.string(n) != b.string(n)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qv::testing::TemporaryDirectory& dir = qv::fuzz::scratch();
  dir.write("QVC.INI", std::string(reinterpret_cast<const char*>(data), size));
  qv::testing::ScriptedDisk disk(dir.path());
  QuietScreen screen;
  qv::SettingsTables first;
  try {
    qv::readInitializationFile("QVC.INI", first, disk, screen);
  } catch (const Halted&) {
    return 0;
  } catch (const qv::RuntimeError&) {
    return 0;
  }
  // Written under the same name, so the second read sees the writer's output and not the input.
  if (qv::writeInitializationFile("QVC.INI", first, disk) != qv::dos::ok) qv::fuzz::found();
  // Fresh tables, so a changed setting that the writer leaves out shows up as a difference from
  // the first set.
  qv::SettingsTables second;
  try {
    qv::readInitializationFile("QVC.INI", second, disk, screen);
  } catch (...) {
    qv::fuzz::found();  // what the writer wrote must read
  }
  if (!sameTables(first, second)) qv::fuzz::found();
  return 0;
}
