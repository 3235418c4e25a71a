#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "menu/menu_location.h"
#include "menu/menu_tables.h"
#include "platform/disk.h"

namespace qv {

enum class MenuFileKind { buttons, boxes, options };

// "QV" + level (two digits) [+ page] + ".BOD" / ".POD" / ".MOD".
std::string menuDataFileName(MenuFileKind kind, int level, int page);

// The menu data files: fixed-size records without header, one set per level and
// page. A missing file is created with default records on first use.
//
// Sessions on one data directory share the files. Every file is written whole
// under a temporary name and renamed into place, holding the shared-files
// lock, so a reader always finds either no file or a whole one, and every
// record old or new. A save puts in only the records this run changed since it
// loaded them and keeps what another session saved meanwhile.
class MenuFiles {
 public:
  // `fatalFileError` shows the fatal screen for a file that cannot be created and
  // does not return. Every operation that can fail says why by its result.
  MenuFiles(Disk& disk, MenuTables& tables, std::function<void(int)> fatalFileError);

  void loadPages(int level);
  void loadBoxes(int level, int page);
  void loadOptions(int level, int page);
  // Makes the location valid and loads its pages, boxes and options.
  void loadLocation(MenuLocation& location);

  // Saves rewrite records of existing files and create none, but for a file
  // this run loaded that is gone since (a purge): it is put back. Each returns
  // its error, so that the editor can tell the user and keep the tables as
  // edited for another try. Afterwards the tables hold the records as saved,
  // another session's changes included.
  DosError savePages(int level);
  DosError saveBoxes(int level, int page);
  DosError saveBoxOptions(int level, int page, int box);
  // The editor's save after each change: the boxes, the current box's options
  // and the pages, all three or none, so that a full disk never leaves a box
  // whose count tells of options its option file does not hold.
  DosError saveEdits(int level, int page, int box);

  // Reads one option into optionBuffer without creating its file. The buffer is
  // changed only when the whole record was read; returns why it was not.
  DosError readOneOption(int level, int page, int box, int option);

 private:
  // A file's records as this run last loaded or saved them.
  struct Loaded {
    int level = 0, page = 0;
    std::string bytes;
  };

  FileHandle openOrCreate(MenuFileKind kind, int level, int page);
  std::string defaultRecords(MenuFileKind kind);
  void readRecords(FileHandle handle, std::uint32_t bytes, Loaded& loaded, int level, int page);
  // Under the lock: `file` as it is now, with this run's changes to the
  // records from `first` put in and the others taken into the tables.
  DosError mergeRecords(const std::string& name, std::uint32_t recordSize, std::uint32_t first, std::uint32_t count,
                        void* records, const Loaded& loaded, int level, int page, std::string& file);
  void takeOtherBoxesAsSaved(int box);
  DosError saveRecords(const std::string& name, std::uint32_t recordSize, std::uint32_t first, std::uint32_t count,
                       void* records, Loaded& loaded, int level, int page);

  Disk& disk_;
  MenuTables& tables_;
  std::function<void(int)> fatalFileError_;
  Loaded pages_, boxes_, options_;
};

}  // namespace qv
