/*
 * Reads whole files and text lines, and replaces files by writing a temporary copy beside each and
 * renaming it over the old one. A single file needs one rename and no record. For a set of two or
 * more, the copies are written and flushed, then an intent record listing the renames, and only
 * then are the renames made and the record erased. A fresh save and the completion of an
 * interrupted one share the same rename step, so that step must stay repeatable.
 */
#include "platform/text_file.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"

namespace qv {

namespace {

// A dot counts only after the last slash: "A.B\FILE" becomes "A.B\FILE.$$$", while "QV.CFG"
// becomes "QV.$$$".
std::string temporaryNameFor(const std::string& name, const std::string& extension = "$$$") {
  // Same directory, DOS-shaped: the base name with an extension of its own.
  std::string::size_type slash = name.find_last_of("\\/");
  std::string::size_type dot = name.find_last_of('.');
  std::string base =
      (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? name.substr(0, dot) : name;
  return base + "." + extension;
}

std::string upperCased(std::string_view name) { return upperCase(name); }

enum class Durable { no, yes };

// After a successful create, any failure leads to an erase here, so callers clean up only the
// copies that succeeded.
DosError writeTemporary(Disk& disk, const std::string& temporary, const std::string& bytes, Readers readers,
                        Durable durable = Durable::no) {
  FileHandle handle;
  DosError created =
      readers == Readers::ownerOnly ? disk.createPrivate(temporary, handle) : disk.create(temporary, handle);
  if (created) return created;
  DosError error = bytes.empty() ? dos::ok : disk.write(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  if (!error && durable == Durable::yes) error = disk.flush(handle);
  // The handle is closed even after a failed write. A close error fails the copy too, but the
  // first error is the one reported.
  DosError closeError = disk.close(handle);
  if (!error) error = closeError;
  if (error) disk.erase(temporary);
  return error;
}

constexpr const char* intentHeader = "QVSAVE";
constexpr const char* intentEnd = "END";

// A blank is refused because it separates the two names on a record line.
bool bareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/: ") == std::string::npos;
}

struct Rename {
  std::string from, to;
};

// Two renames give four lines: "QVSAVE 2", the two pairs and "END". The count and the end mark let
// the reader recognise a record that was cut short.
std::string intentRecord(const std::vector<Rename>& renames) {
  std::string text = std::string(intentHeader) + " " + std::to_string(renames.size()) + "\r\n";
  for (const Rename& r : renames) text += r.from + " " + r.to + "\r\n";
  return text + intentEnd + "\r\n";
}

// False for a record that is not whole, or names anything but copies of ours
// beside their files.
bool readIntentRecord(const std::string& bytes, std::vector<Rename>& renames) {
  renames.clear();
  const std::vector<std::string> lines = splitTextLines(bytes);
  const std::string header = std::string(intentHeader) + " ";
  if (lines.size() < 2 || lines.front().compare(0, header.size(), header) != 0 || lines.back() != intentEnd) {
    return false;
  }
  const std::string count = lines.front().substr(header.size());
  // At most four digits keeps std::stoul from overflowing. "QVSAVE 2" needs four lines in all, as
  // 4 - 2 = 2.
  if (count.empty() || count.size() > 4 || count.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(count) != lines.size() - 2) {
    return false;
  }
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string::size_type blank = lines[i].find(' ');
    if (blank == std::string::npos) return false;
    Rename r{lines[i].substr(0, blank), lines[i].substr(blank + 1)};
    // The split is at the first blank, so a second one lands in r.to and is refused. Entries
    // already pushed stay in the list, which callers must ignore on false.
    if (!bareName(r.from) || !bareName(r.to) || r.from.find(".$$") == std::string::npos) return false;
    renames.push_back(r);
  }
  return true;
}

// Renames that are already made find no copy any more.
DosError makeRenames(Disk& disk, const std::vector<Rename>& renames) {
  for (const Rename& r : renames) {
    const DosError error = disk.replace(r.from, r.to);
    if (error && error != dos::fileNotFound) return error;
  }
  // The directory is flushed before the caller erases the record, which is still needed until the
  // renames are on disk.
  return disk.flushDirectory();
}

}  // namespace

DosError finishInterruptedSave(Disk& disk) {
  SharedFilesLock lock(disk);
  if (lock.error()) return lock.error();
  std::string bytes;
  DosError error = readWholeFile(disk, saveIntentName, bytes);
  if (error == dos::fileNotFound) return dos::ok;
  if (error) return error;
  std::vector<Rename> renames;
  if (readIntentRecord(bytes, renames)) {
    if ((error = makeRenames(disk, renames))) return error;
  }
  // Reached for a refused record as well, which is erased without making any rename.
  error = disk.erase(saveIntentName);
  return error == dos::fileNotFound ? dos::ok : error;
}

std::vector<std::string> splitTextLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  // Set only by a byte since the last line end, so "a\r\n" gives one line and not a second empty
  // one, while "a\r\n\r\nb" gives "a", "" and "b".
  bool pending = false;
  for (std::string::size_type i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\x1a') break;
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      pending = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    line.push_back(c);
    pending = true;
  }
  if (pending) lines.push_back(line);
  return lines;
}

DosError readWholeFile(Disk& disk, const std::string& name, std::string& bytes) {
  bytes.clear();
  FileHandle handle;
  if (DosError error = disk.open(name, OpenMode::read, handle)) return error;
  char buffer[4096];
  DosError error = dos::ok;
  for (;;) {
    std::uint32_t got = 0;
    error = disk.read(handle, buffer, sizeof buffer, got);
    // A read of zero bytes marks the end. On an error, bytes keeps what was read so far.
    if (error || got == 0) break;
    bytes.append(buffer, got);
  }
  DosError closeError = disk.close(handle);
  return error ? error : closeError;
}

DosError readTextLines(Disk& disk, const std::string& name, std::vector<std::string>& lines) {
  std::string bytes;
  DosError error = readWholeFile(disk, name, bytes);
  // A failed read gives no lines at all, even if part of the file arrived.
  lines = error ? std::vector<std::string>{} : splitTextLines(bytes);
  return error;
}

DosError writeWholeFileSafely(Disk& disk, const std::string& name, const std::string& bytes, Readers readers) {
  const std::string temporary = temporaryNameFor(name);
  if (DosError error = writeTemporary(disk, temporary, bytes, readers)) return error;
  DosError error = disk.replace(temporary, name);
  // The old file is still wanted under its name, so only the copy goes.
  if (error) disk.erase(temporary);
  return error;
}

DosError writeWholeFilesSafely(Disk& disk, const std::vector<WholeFile>& files) {
  std::vector<Rename> renames;
  for (const WholeFile& file : files) {
    const std::string::size_type dot = file.name.find_last_of('.');
    // A name with no extension, or one ending in a dot, gets '$' and so the extension "$$$".
    const char letter = dot == std::string::npos || dot + 1 >= file.name.size() ? '$' : file.name[dot + 1];
    renames.push_back({upperCased(temporaryNameFor(file.name, std::string("$$") + letter)), file.name});
  }
  // Two of the set under one temporary name would overwrite each other.
  std::vector<std::string> sorted;
  for (const Rename& r : renames) sorted.push_back(r.from);
  std::sort(sorted.begin(), sorted.end());
  // A.PAS and A.PRN would both become A.$$P. The set is refused before the lock is taken or a file
  // written.
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return dos::invalidFunction;

  SharedFilesLock lock(disk);
  if (lock.error()) return lock.error();
  // A set that a kill cut short is finished before its copies' names are used again.
  if (DosError error = finishInterruptedSave(disk)) return error;

  DosError error = dos::ok;
  std::size_t made = 0;
  for (; made < files.size() && !error; ++made) {
    // Each copy is flushed, because a record must not name contents that a crash could still lose.
    error = writeTemporary(disk, renames[made].from, files[made].bytes, Readers::anyone, Durable::yes);
  }
  // If the third copy fails, the loop has already raised made to 3; lowering it to 2 makes the
  // cleanup erase copies 0 and 1.
  if (error) --made;  // the failed one removed its own
  if (!error && renames.size() > 1) {
    // From here on the set is made whole by whoever comes after a kill.
    error = writeTemporary(disk, saveIntentName, intentRecord(renames), Readers::anyone, Durable::yes);
    // The record's directory entry must be on disk before the first rename, or a crash could leave
    // a partial set with nothing to finish it from.
    if (!error) error = disk.flushDirectory();
  }
  if (error) {
    for (std::size_t i = 0; i < made; ++i) disk.erase(renames[i].from);
    disk.erase(saveIntentName);
    return error;
  }
  // A rename that fails leaves the record and the copies not yet renamed, so
  // the next writer finishes the set rather than leave it half made; a set of
  // one has nothing to finish.
  if ((error = makeRenames(disk, renames))) {
    if (renames.size() == 1) disk.erase(renames.front().from);
    return error;
  }
  if (renames.size() > 1) {
    // Erased only after makeRenames has succeeded, including its directory flush.
    error = disk.erase(saveIntentName);
    if (!error) error = disk.flushDirectory();
  }
  return error;
}

DosError writeTextLinesSafely(Disk& disk, const std::string& name, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return writeWholeFileSafely(disk, name, bytes);
}

}  // namespace qv
