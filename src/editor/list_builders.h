#pragma once
#include <cstdint>
#include <string>

#include "platform/disk.h"

namespace qv {

// The pick lists made on the spot from the disk, in the list-file format.
inline const std::string programListFile = "PRG.LST";
inline const std::string fileListFile = "FIL.LST";
inline const std::string directoryListFile = "DIR.LST";

// Where the lists look: the run's browse drive and directory.
struct BrowsePlace {
  std::string drive;               // "C:"
  std::string directory;           // "\UTIL"; empty for the root
  std::uint8_t driveNumber = 0;    // 1 = A:, 3 = C:; 0 = the current drive
};

// noMatch: the program or file list found nothing to list (the list file is
// then left as it was), or the drive has no subdirectory (DIR.LST holds "\").
struct ListBuild {
  bool noMatch = false;
};

// The directory tree holds no more than this many directories.
inline constexpr std::size_t directoryTreeLimit = 255;

// Programs of the browse directory: a DOS program (COM, EXE or BAT) by its name
// without the extension, a file this user may run by its whole name.
ListBuild BuildProgramList(Disk& disk, const BrowsePlace& place);
// Every file of the browse directory by its whole name.
ListBuild BuildFileList(Disk& disk, const BrowsePlace& place);
// The browse drive's directories from its root, breadth first, "\" first. No
// symbolic link is followed; a directory that cannot be read is passed by.
ListBuild BuildDirectoryList(Disk& disk, const BrowsePlace& place);

}  // namespace qv
