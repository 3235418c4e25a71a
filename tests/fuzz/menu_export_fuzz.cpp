// The export of menu data files that hold anything: any bytes as QV01.BOD,
// QV011.POD, QV011.MOD, QV012.POD and QV012.MOD (an empty part: no such
// file). What qvmenu --export writes must read back without an error and,
// imported and exported again, give the same text.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "menu/menu_description.h"
#include "platform/posix/host_disk.h"

namespace {

// What reaches the disk's platter is not the question here, and flushing is slow.
struct UnflushedDisk : qv::HostDisk {
  using HostDisk::HostDisk;
  qv::DosError flush(qv::FileHandle) override { return qv::dos::ok; }
  qv::DosError flushDirectory() override { return qv::dos::ok; }
};

// The description of a directory's menu files, or nothing when one of them is short.
bool exported(const std::string& directory, std::vector<std::string>& text) {
  qv::HostDisk disk(directory);
  qv::MenuDescription description;
  std::string failed;
  if (qv::readMenuFiles(disk, description, failed) != qv::dos::ok) return false;
  text = qv::describeMenus(description);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> input = qv::fuzz::parts(data, size, 5);
  const qv::testing::TemporaryDirectory& dir = qv::fuzz::scratch();
  static qv::testing::TemporaryDirectory again;
  for (const qv::testing::TemporaryDirectory* d : {&dir, static_cast<const qv::testing::TemporaryDirectory*>(&again)})
    for (const auto& entry : std::filesystem::directory_iterator(d->path())) std::filesystem::remove_all(entry.path());
  const char* names[] = {"QV01.BOD", "QV011.POD", "QV011.MOD", "QV012.POD", "QV012.MOD"};
  for (std::size_t i = 0; i < 5; ++i)
    if (!input[i].empty()) dir.write(names[i], input[i]);

  std::vector<std::string> text;
  if (!exported(dir.path(), text)) return 0;  // a short file is refused by name
  qv::MenuDescriptionReader reader;
  if (!reader.read(text)) qv::fuzz::found();  // the export wrote what it cannot read
  UnflushedDisk target(again.path());
  std::vector<std::string> written;
  if (qv::writeMenuFiles(target, reader.description(), written) != qv::dos::ok) qv::fuzz::found();
  std::vector<std::string> second;
  if (!exported(again.path(), second) || second != text) qv::fuzz::found();
  return 0;
}
