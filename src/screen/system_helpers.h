#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/dos.h"
#include "platform/video_bios.h"
#include "screen/memory_budget.h"
#include "screen/video_kit.h"

namespace qv {

// The number of lines of a text file that are not empty; 0 when it cannot be
// opened. lastIoResult gets the DOS result of the open.
std::int16_t countLines(Disk& disk, const std::string& name, DosError& lastIoResult);
// True when the file opens for reading (a directory does not).
bool fileExists(Disk& disk, const std::string& name, DosError& lastIoResult);
// All the room left in the kit's memory budget.
std::int32_t freeMemory(const MemoryBudget& memory);
// Major + minor / 100, e.g. 3.30.
double dosVersion(Dos& dos);
// A = 1, B = 2, C = 3.
std::uint8_t currentDriveNumber(Disk& disk);
void setVideoMode(VideoBios& bios, std::uint8_t mode);

// The halt screen of a missing or corrupt master file: the whole screen is
// cleared in the current text colours, an empty line, the text and another
// empty line are written, and after the pause the run ends (RunEnded{0}) with
// the text as its report: the screen goes when the terminal is given back.
[[noreturn]] void haltWithMessage(VideoKit& video, Clock& clock, std::string_view text, std::uint32_t milliseconds);

}  // namespace qv
