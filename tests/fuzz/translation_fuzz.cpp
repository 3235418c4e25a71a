// The LaunchCode and the command-string translation of a whole run: the input
// is a LaunchCode, a command string for the option at 011101, and keys.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/whole_run.h"
#include "support/menu_fixture.h"
#include "support/supplied_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> input = qv::fuzz::parts(data, size, 3);
  const qv::testing::TemporaryDirectory& dir = qv::fuzz::scratch();
  qv::fuzz::keepOnlySuppliedFiles(dir);
  qv::testing::setSwitch(dir, 8, false);
  dir.write("QV.USR",
            qv::testing::userRecordBytes("NoUser", "", 10) + qv::testing::userRecordBytes("ADMIN", "SECRET", 99));
  qv::testing::writeOptionFile(dir, 1, 1, {{1, 1, "Fuzzed", input[1].substr(0, 255)}, {1, 2, "Plain", "DIR"}});
  qv::testing::writeBoxFile(dir, 1, 1, {2});
  qv::fuzz::runWithKeys(dir, input[0], input[2]);
  return 0;
}
