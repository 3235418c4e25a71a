/*
 * Turns a choice from a pop-up of lists into text for a command line. The directory, program and
 * file lists are built from the disk just before they are shown, using the browse place in the
 * shared ShellState. A picked drive or directory is written back there, so it steers the next
 * lists. Names from the disk leave as quoted host paths, while entries of the supplied lists leave
 * as they read.
 */
#include "editor/command_pick_lists.h"

#include "lists/list_pick_box.h"
#include "lists/system_menus.h"
#include "screen/messages.h"
#include "screen/window_numbers.h"
#include "session/shell_state.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

struct Texts {
  const char* header = "[ML.04]";
  const char* helpKey = "SCT";
};
constexpr Texts texts{};

// Any character not named here, such as a blank, "$", "~" or a byte above 127, makes shellWord
// quote the whole text.
bool plainInShell(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("/._-+,:@%=").find(c) != std::string_view::npos;
}

}  // namespace

CommandPickLists::CommandPickLists(Disk& disk, SystemMenus& menus, ListPickBox& pickBox, Messages& messages,
                                   ShellState& state)
    : disk_(disk), menus_(menus), pickBox_(pickBox), messages_(messages), state_(state) {}

BrowsePlace CommandPickLists::browsePlace() const {
  return {.drive = state_.startupDrive, .directory = state_.startupDirectory, .driveNumber = state_.startupDriveNumber};
}

std::string CommandPickLists::hostPath(std::string_view dosPath) {
  std::string path(dosPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path.empty() ? "/" : path;
}

std::string CommandPickLists::shellWord(std::string_view text) {
  bool plain = !text.empty();
  for (char c : text) plain = plain && plainInShell(c);
  if (plain) return std::string(text);
  std::string word = "'";
  // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and opens
  // them again: it's becomes 'it'\''s'. An empty text becomes '', still one word.
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::string CommandPickLists::pickFrom(const std::string& listFile) {
  return trim(pickBox_.pickFromListFile(window::list, true, true, listFile), ' ');
}

std::string CommandPickLists::pickInDirectory(ListBuild (*build)(Disk&, const BrowsePlace&),
                                              const std::string& listFile) {
  const ListBuild built = build(disk_, browsePlace());
  // Leaving here matters, since the list file may still hold the lines of an earlier build.
  if (built.noMatch) {
    messages_.showMessage(message::noMatchingFiles);
    return {};
  }
  std::string name = pickFrom(listFile);
  if (name.empty()) return {};
  // The line gets the file listed, not the name it is listed by: a DOS
  // program without its extension names no file here. Should another session
  // have built the list anew meanwhile, its line is taken as it reads.
  const auto entry = static_cast<std::size_t>(pickBox_.pickedEntry());
  if (entry >= 1 && entry <= built.files.size()) {
    const std::string& file = built.files[entry - 1];
    // The dot keeps "EDIT" from matching "EDIT2.COM", while "EDIT.COM" is accepted.
    if (file == name || file.starts_with(name + ".")) name = file;
  }
  const std::string directory = hostPath(state_.startupDirectory);
  // hostPath never returns an empty text, so back() has a character to read; at the root no second
  // slash is added.
  return shellWord(directory + (directory.back() == '/' ? "" : "/") + name);
}

std::string CommandPickLists::pickCommandText() {
  switch (menus_.pickFromPopup(true, true, 1, state_.menuListFileName, texts.header, texts.helpKey)) {
    case drives: {
      const std::string drive = pickFrom(driveListFile);
      if (drive.empty()) return {};
      state_.startupDrive = head(drive, 2);
      // Counts from the letter A as 1, so "C:" gives 3.
      state_.startupDriveNumber = static_cast<std::uint8_t>(upperCase(drive.front()) - 64);
      // The host has one tree: its root stands for the drive.
      return hostPath("\\");
    }
    case directories: {
      // The result is not needed: even without subdirectories the list holds the root to pick.
      buildDirectoryList(disk_, browsePlace());
      const std::string directory = pickFrom(directoryListFile);
      if (directory.empty()) return {};
      state_.startupDirectory = directory == "\\" ? std::string() : directory;
      return shellWord(hostPath(directory));
    }
    case programs: return pickInDirectory(buildProgramList, programListFile);
    case files: return pickInDirectory(buildFileList, fileListFile);
    // These entries are command text, so shellWord is left out; it would turn one with blanks into
    // a single word.
    case commandCodes: return pickFrom(ListPickBox::commandListName);
    case shellCommands: return pickFrom(shellCommandListFile);
    case batchStatements: return pickFrom(batchStatementListFile);
    default: return {};
  }
}

}  // namespace qv
