/*
 * Reads whole files into memory, splits text into lines, and writes files by way of a temporary
 * beside the target, so that the target is touched only once its new contents are complete. The
 * writers all go through writeTemporary, which closes its handle on success and failure alike and
 * erases the temporary when anything went wrong. Errors are DosError values that test false when
 * all is well, and the first one met is the one returned. The set writer makes all its temporaries
 * before it replaces the first target, then works through the targets in the order given.
 */
#include "platform/text_file.h"

#include <algorithm>
#include <cctype>

namespace qv {

namespace {

std::string temporaryNameFor(const std::string& name, const std::string& extension = "$$$") {
  // Same directory, DOS-shaped: the base name with an extension of its own.
  std::string::size_type slash = name.find_last_of("\\/");
  std::string::size_type dot = name.find_last_of('.');
  std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? name.substr(0, dot) : name;
  return base + "." + extension;
}

std::string upperCased(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

DosError writeTemporary(Disk& disk, const std::string& temporary, const std::string& bytes, Readers readers) {
  FileHandle handle;
  // Privacy is asked for at creation, before the file holds a single byte, rather than set
  // afterwards.
  DosError created = readers == Readers::ownerOnly ? disk.createPrivate(temporary, handle) : disk.create(temporary, handle);
  if (created) return created;
  DosError error = bytes.empty() ? dos::ok : disk.write(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  // The close comes before the erase and also runs after a failed write. Its error counts as a
  // failure too, but does not hide an earlier write error.
  DosError closeError = disk.close(handle);
  if (!error) error = closeError;
  if (error) disk.erase(temporary);
  return error;
}

}  // namespace

std::vector<std::string> splitTextLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  // Tells an unfinished last line from a text that ended cleanly: "a" CR LF gives one line, not a
  // second empty one, while "a" CR LF CR LF "b" gives three.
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
    if (error || got == 0) break;
    bytes.append(buffer, got);
  }
  // After a read error, bytes keeps what was read up to then; readTextLines drops such a part and
  // returns no lines.
  DosError closeError = disk.close(handle);
  return error ? error : closeError;
}

DosError readTextLines(Disk& disk, const std::string& name, std::vector<std::string>& lines) {
  std::string bytes;
  DosError error = readWholeFile(disk, name, bytes);
  lines = error ? std::vector<std::string>{} : splitTextLines(bytes);
  return error;
}

DosError writeWholeFileSafely(Disk& disk, const std::string& name, const std::string& bytes, Readers readers) {
  const std::string temporary = temporaryNameFor(name);
  if (DosError error = writeTemporary(disk, temporary, bytes, readers)) return error;
  DosError error = disk.replace(temporary, name);
  if (error) disk.erase(temporary);
  return error;
}

DosError writeWholeFilesSafely(Disk& disk, const std::vector<WholeFile>& files) {
  std::vector<std::string> temporaries;
  for (const WholeFile& file : files) {
    const std::string::size_type dot = file.name.find_last_of('.');
    const char letter = dot == std::string::npos || dot + 1 >= file.name.size() ? '$' : file.name[dot + 1];
    // Upper case makes names that differ only in case compare equal in the duplicate check.
    temporaries.push_back(upperCased(temporaryNameFor(file.name, std::string("$$") + letter)));
  }
  // Two of the set under one temporary name would overwrite each other.
  std::vector<std::string> sorted = temporaries;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return dos::invalidFunction;

  DosError error = dos::ok;
  std::size_t made = 0;
  for (; made < files.size() && !error; ++made) {
    error = writeTemporary(disk, temporaries[made], files[made].bytes, Readers::anyone);
  }
  // If the second of three files fails, made leaves the loop as 2 and becomes 1, so only the first
  // temporary is left to erase.
  if (error) --made;  // the failed one removed its own
  for (std::size_t i = 0; i < made; ++i) {
    // After a failed replace the remaining temporaries are erased and their targets left alone;
    // targets already replaced keep their new contents.
    if (!error) error = disk.replace(temporaries[i], files[i].name);
    if (error) disk.erase(temporaries[i]);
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
