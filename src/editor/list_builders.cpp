#include "editor/list_builders.h"

#include <functional>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/run_end.h"
#include "platform/text_file.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr std::uint8_t notAFile = fileattr::system | fileattr::volumeLabel | fileattr::directory;

const std::string& spelling(const FoundFile& found) { return found.hostName.empty() ? found.name : found.hostName; }

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }

// A name as a line of a list file says it, in the system's characters, so that
// once picked into a command line the launcher hands the host the same name.
// A name that a line cannot carry (a line end in it, blanks at its ends, which
// the pick box trims) or that has no such spelling is not listed.
std::optional<std::string> listText(const std::string& name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return std::nullopt;
  std::string text = utf8ToCp437(name);
  if (cp437ToUtf8(text) != name) return std::nullopt;
  for (char c : text)
    if (isControl(c)) return std::nullopt;
  return text;
}

bool isDosProgram(const std::string& dosName) {
  const std::string::size_type dot = dosName.find('.');
  if (dot == std::string::npos) return false;
  const std::string extension = upperCase(dosName.substr(dot + 1, 3));
  return extension == "COM" || extension == "EXE" || extension == "BAT";
}

// The list files lie in the data directory that other sessions share, and
// two builds of one list would share its temporary file.
void writeList(Disk& disk, const std::string& name, const std::vector<std::string>& lines) {
  SharedFilesLock lock(disk);
  if (lock.error()) throw RuntimeError{lock.error()};
  if (DosError error = writeTextLinesSafely(disk, name, lines)) throw RuntimeError{error};
}

// A line of a list and the whole name of the file it stands for.
struct Listed {
  std::string line;
  std::string file;
};

// One line per entry of the browse directory that `listed` lists, in the
// order the disk returns them.
ListBuild buildFromDirectory(Disk& disk, const BrowsePlace& place, const std::string& listFile,
                             const std::function<std::optional<Listed>(const FoundFile&)>& listed) {
  // Not cut to DOS's length: a host path cut short names another directory.
  const std::string path = place.drive + place.directory;
  const std::string pattern = path + (!path.empty() && path.back() == '\\' ? "*.*" : "\\*.*");
  FoundFile found;
  if (disk.findFirst(pattern, fileattr::directory, found)) return {.noMatch = true};
  std::vector<std::string> lines;
  ListBuild build;
  do {
    if (found.attributes & notAFile) continue;
    if (std::optional<Listed> entry = listed(found)) {
      lines.push_back(entry->line);
      build.files.push_back(entry->file);
    }
  } while (!disk.findNext(found));
  writeList(disk, listFile, lines);
  build.noMatch = lines.empty();
  return build;
}

}  // namespace

ListBuild buildProgramList(Disk& disk, const BrowsePlace& place) {
  return buildFromDirectory(disk, place, programListFile, [](const FoundFile& found) -> std::optional<Listed> {
    // Most programs of this host have no extension: they are the files this
    // user may run, called by their whole name.
    const std::string& name = spelling(found);
    std::optional<std::string> whole = listText(name);
    if (!whole) return std::nullopt;
    if (found.executable) return Listed{*whole, *whole};
    if (isDosProgram(found.name)) return Listed{whole->substr(0, whole->find('.')), *whole};
    return std::nullopt;
  });
}

ListBuild buildFileList(Disk& disk, const BrowsePlace& place) {
  return buildFromDirectory(disk, place, fileListFile, [](const FoundFile& found) -> std::optional<Listed> {
    std::optional<std::string> whole = listText(spelling(found));
    if (!whole) return std::nullopt;
    return Listed{*whole, *whole};
  });
}

ListBuild buildDirectoryList(Disk& disk, const BrowsePlace& place) {
  struct Directory {
    std::string name;    // as the disk spells it, to search it
    std::string text;    // as the list says it
    std::size_t parent;  // 1-based place in the tree; 0: the root
    bool walkedInto;     // on the root's file system, and no kernel's view
  };
  std::vector<Directory> tree;
  tree.reserve(directoryTreeLimit);
  const std::string drive =
      place.driveNumber == 0 ? std::string() : std::string(1, static_cast<char>(place.driveNumber + 64)) + ":";

  // "\A\B" of tree entry n, or "" for the root.
  auto pathOf = [&tree](std::size_t n, std::string Directory::*part) {
    std::string path;
    for (; n != 0; n = tree[n - 1].parent) path = "\\" + tree[n - 1].*part + path;
    return path;
  };

  bool full = false;
  // Breadth first: the root's directories, then those of the first of them, ...
  for (std::size_t searched = 0; searched <= tree.size() && !full; ++searched) {
    // Another file system is listed, not walked: the kernel's views (/proc
    // alone holds a directory for every process) and other disks would use
    // up the tree before the directories where the work is.
    if (searched != 0 && !tree[searched - 1].walkedInto) continue;
    FoundFile found;
    const std::string pattern = drive + pathOf(searched, &Directory::name) + "\\*.*";
    // A directory that cannot be read adds nothing.
    for (DosError error = disk.findFirst(pattern, fileattr::directory, found); !error; error = disk.findNext(found)) {
      // A link is not followed: it may lead back up the tree.
      if (found.attributes != fileattr::directory || found.symbolicLink || found.name.front() == '.') continue;
      const std::string& name = spelling(found);
      std::optional<std::string> text = listText(name);
      if (!text || name.find('\\') != std::string::npos) continue;
      if (tree.size() == directoryTreeLimit) {
        full = true;
        break;
      }
      tree.push_back({name, *text, searched, !found.otherFileSystem});
    }
  }

  std::vector<std::string> lines{"\\"};
  for (std::size_t n = 1; n <= tree.size(); ++n) lines.push_back(pathOf(n, &Directory::text));
  writeList(disk, directoryListFile, lines);
  return {.noMatch = tree.empty()};
}

}  // namespace qv
