/*
 * Small helpers over the disk, DOS and video services, which hold no state of their own.
 */
#include "screen/system_helpers.h"

#include <algorithm>

#include "platform/run_end.h"
#include "platform/text_file.h"

namespace qv {

std::int16_t countLines(Disk& disk, const std::string& name, DosError& lastIoResult) {
  std::string bytes;
  lastIoResult = readWholeFile(disk, name, bytes);
  if (lastIoResult) return 0;
  long count = 0;
  // Adds 1 for each line that has characters, so blank lines do not count.
  for (const std::string& line : splitTextLines(bytes)) count += !line.empty();
  // The cap keeps the count within 16 bits: 40000 lines give 32767, not a negative number.
  return static_cast<std::int16_t>(std::min(count, 32767L));
}

bool fileExists(Disk& disk, const std::string& name, DosError& lastIoResult) {
  FileHandle handle;
  lastIoResult = disk.open(name, OpenMode::read, handle);
  if (lastIoResult) return false;
  // Opening is the whole test, so the handle is given back at once.
  disk.close(handle);
  return true;
}

std::int32_t freeMemory(const MemoryBudget& memory) { return static_cast<std::int32_t>(memory.freeBytes()); }

double dosVersion(Dos& dos) {
  DosVersionNumber v = dos.version();
  // Dividing by 100.0 keeps the fraction: 3 and 30 give 3.30, where whole-number division would
  // give 3.
  return v.major + v.minor / 100.0;
}

std::uint8_t currentDriveNumber(Disk& disk) { return static_cast<std::uint8_t>(disk.currentDrive() + 1); }

void setVideoMode(VideoBios& bios, std::uint8_t mode) { bios.setVideoMode(mode); }

void haltWithMessage(VideoKit& video, Clock& clock, std::string_view text, std::uint32_t milliseconds) {
  video.setFullWindow();
  video.clearWindow();
  video.writeLine("");
  video.writeLine(text);
  video.writeLine("");
  clock.pause(milliseconds);
  throw RunEnded{0, std::string(text)};
}

}  // namespace qv
