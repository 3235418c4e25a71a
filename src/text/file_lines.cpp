#include "text/file_lines.h"

#include "platform/run_end.h"
#include "platform/text_file.h"

namespace qv {

bool readFileLines(Disk& disk, const std::string& name, std::size_t lineLimit, std::vector<std::string>& lines) {
  FileHandle handle;
  if (disk.open(name, OpenMode::read, handle)) return false;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    std::uint32_t got = 0;
    if (DosError error = disk.read(handle, buffer, sizeof buffer, got)) {
      disk.close(handle);
      throw RuntimeError{error};
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  disk.close(handle);
  lines = splitTextLines(bytes);
  for (std::string& line : lines)
    if (line.size() > lineLimit) line.resize(lineLimit);
  return true;
}

}  // namespace qv
