// The data files of a whole run: any bytes as QV01.BOD, QV011.POD, QV011.MOD
// and QV.USR (an empty part: no such file), then keys, then a session's
// current-user slot (none: a run without a session); a run that comes back
// to the menus, as from a batch, on them.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> input = qv::fuzz::parts(data, size, 6);
  const qv::testing::TemporaryDirectory& dir = qv::fuzz::scratch();
  qv::fuzz::keepOnlySuppliedFiles(dir);
  const char* names[] = {"QV01.BOD", "QV011.POD", "QV011.MOD", "QV.USR"};
  for (int i = 0; i < 4; ++i)
    if (!input[static_cast<std::size_t>(i)].empty()) dir.write(names[i], input[static_cast<std::size_t>(i)]);
  qv::fuzz::runWithKeys(dir, "L011101", input[4], input[5]);
  return 0;
}
