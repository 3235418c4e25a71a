#pragma once
#include <string>
#include <string_view>

#include "editor/list_builders.h"
#include "platform/disk.h"

namespace qv {

class ListPickBox;
class Messages;
class SystemMenus;
struct ShellState;

// F10 in the command lines: a pop-up of lists (drives, directories, programs,
// files, the supplied command lists), then the list picked from. A drive or a
// directory picked is where the lists look for the rest of the run.
class CommandPickLists {
 public:
  // The lists of the pop-up, in its order.
  enum Choice { drives = 1, directories, programs, files, commandCodes, shellCommands, batchStatements };
  inline static const std::string driveListFile = "DRV.LST";
  inline static const std::string shellCommandListFile = "DOS.LST";
  inline static const std::string batchStatementListFile = "BAT.LST";

  CommandPickLists(Disk& disk, SystemMenus& menus, ListPickBox& pickBox, Messages& messages, ShellState& state);

  // What the pick puts into a command line, or empty when nothing was picked.
  // Lines run through the host shell: a drive, directory, program or file
  // goes in as the host path of what was picked, as one word of the shell.
  std::string pickCommandText();

  // A DOS path of the browse drive ("\UTIL\BIN", "" or "\" for the root) as
  // the host spells it ("/UTIL/BIN", "/"); the drive is the host's one tree.
  static std::string hostPath(std::string_view dosPath);
  // The text as one word of the host shell: as it is when nothing in it means
  // anything to the shell, otherwise in single quotes.
  static std::string shellWord(std::string_view text);

 private:
  // The browse drive and directory of the run.
  BrowsePlace browsePlace() const;
  // The entry picked without the blanks around it; empty for Esc.
  std::string pickFrom(const std::string& listFile);
  // A program or file of the browse directory, or empty when the list found none.
  std::string pickInDirectory(ListBuild (*build)(Disk&, const BrowsePlace&), const std::string& listFile);

  Disk& disk_;
  SystemMenus& menus_;
  ListPickBox& pickBox_;
  Messages& messages_;
  ShellState& state_;
};

}  // namespace qv
