#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace qv {

// The pick lists made on the spot from the disk, in the list-file format.
inline const std::string programListFile = "PRG.LST";
inline const std::string fileListFile = "FIL.LST";
inline const std::string directoryListFile = "DIR.LST";

// Where the lists look: the run's browse drive and directory.
struct BrowsePlace {
  std::string drive;             // "C:"
  std::string directory;         // "\UTIL"; empty for the root
  std::uint8_t driveNumber = 0;  // 1 = A:, 3 = C:; 0 = the current drive
};

// noMatch: the program or file list found nothing to list (the list file is
// then left as it was), or the drive has no subdirectory (DIR.LST holds "\").
// files: for the program and file lists, the whole name of the file on each
// line written, in order: a DOS program's line is its name without the
// extension, which names no file on this host.
struct ListBuild {
  bool noMatch = false;
  std::vector<std::string> files;
};

// The directory tree holds no more than this many directories.
inline constexpr std::size_t directoryTreeLimit = 255;

// Programs of the browse directory: a DOS program (COM, EXE or BAT) by its name
// without the extension, a file this user may run by its whole name.
ListBuild buildProgramList(Disk& disk, const BrowsePlace& place);
// Every file of the browse directory by its whole name.
ListBuild buildFileList(Disk& disk, const BrowsePlace& place);
// The browse drive's directories from its root, breadth first, "\" first. No
// symbolic link is followed; a directory that cannot be read is passed by;
// one where another file system begins, or one of the kernel's own, is
// listed but not walked.
ListBuild buildDirectoryList(Disk& disk, const BrowsePlace& place);

}  // namespace qv
