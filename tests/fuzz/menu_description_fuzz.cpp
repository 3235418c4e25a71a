// The menu description reader: any text. What reads is written as menu data
// files that load again.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "menu/menu_description.h"
#include "menu/menu_files.h"
#include "platform/run_end.h"
#include "platform/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = qv::splitTextLines(std::string(reinterpret_cast<const char*>(data), size));
  qv::MenuDescriptionReader reader;
  // Text that the reader turns down is an ordinary outcome; only an accepted description goes
  // through the round trip below.
  if (!reader.read(lines)) return 0;

  const qv::testing::TemporaryDirectory& dir = qv::fuzz::scratch();
  qv::fuzz::keepOnlySuppliedFiles(dir);
  qv::testing::ScriptedDisk disk(dir.path());
  std::vector<std::string> written;
  if (qv::writeMenuFiles(disk, reader.description(), written) != qv::dos::ok) qv::fuzz::found();
  qv::MenuTables tables;
  // The callback aborts, so a problem the loader reports about a file written just above counts as
  // a finding.
  qv::MenuFiles files(disk, tables, [](int) { qv::fuzz::found(); });
  try {
    // The walk follows the description in memory, not the directory, so each level and page that
    // was read gets asked for again.
    for (const auto& [levelNumber, level] : reader.description().levels) {
      files.loadPages(levelNumber);
      for (const auto& [pageNumber, page] : level.describedPages) {
        files.loadBoxes(levelNumber, pageNumber);
        files.loadOptions(levelNumber, pageNumber);
      }
    }
  } catch (const qv::RuntimeError&) {
    qv::fuzz::found();  // a file we wrote is short
  }
  return 0;
}
