#pragma once
#include <string>
#include <vector>

#include "platform/disk.h"

namespace qv {

// Reads a whole text file: lines end in CR LF, LF or CR; a Ctrl-Z ends the file.
// A last line without an end counts as a line.
DosError readTextLines(Disk& disk, const std::string& name, std::vector<std::string>& lines);

// Splits bytes into lines as readTextLines does.
std::vector<std::string> splitTextLines(const std::string& bytes);

// Writes the lines, each ended by CR LF, to a temporary file beside `name` and
// puts it in the place of `name` only when every byte was written, so that a
// full disk or a crash never leaves the old file half overwritten.
DosError writeTextLinesSafely(Disk& disk, const std::string& name, const std::vector<std::string>& lines);

// Whole-file binary helpers. A file that holds a secret (a password) is made
// readable by its owner alone.
enum class Readers { anyone, ownerOnly };
DosError readWholeFile(Disk& disk, const std::string& name, std::string& bytes);
DosError writeWholeFileSafely(Disk& disk, const std::string& name, const std::string& bytes,
                              Readers readers = Readers::anyone);

// Several files that belong together, each written under a temporary name of
// its own (the base name, and "$$" with the first letter of its extension:
// QV011.$$P, QV011.$$M) and all put in place only when every one was written
// whole: a full disk changes none.
//
// The renames are one after another, so before the first one an intent record
// (saveIntentName) naming them all is written and flushed to disk, and it goes
// after the last: a kill between two renames leaves the record, and whoever
// takes the shared-files lock next finishes them (finishInterruptedSave), so
// that the set is all old or all new. Takes the shared-files lock itself
// (counted, when the caller holds it already) and finishes such a set first.
struct WholeFile {
  std::string name;
  std::string bytes;
};
DosError writeWholeFilesSafely(Disk& disk, const std::vector<WholeFile>& files);

// The intent record of a set of renames under way.
inline constexpr const char* saveIntentName = "QVSAVE.$$I";

// Under the shared-files lock: the renames that an intent record names and a
// killed writer did not make are made, and the record is removed. A record
// that is not whole was cut before the first rename and only goes. An error
// leaves the record and the copies it names for the next try.
DosError finishInterruptedSave(Disk& disk);

}  // namespace qv
