#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "menu/menu_tables.h"
#include "platform/disk.h"
#include "session/menu_location.h"

namespace qv {

enum class MenuFileKind { buttons, boxes, options };

// What a save of the menu maker's change could not put in because another
// session changed the same records since this one loaded them, and where this
// session's option stands now.
struct SavedEdits {
  bool conflict = false;
  // The option of the box that was not saved (1..16), 0 for the box as a whole
  // or a text of the box or the page.
  int conflictOption = 0;
  // This session's version of that option.
  std::optional<MenuOption> kept;
  // Where the option this session added, inserted or changed stands (1..16), 0 for none.
  int ourOption = 0;
};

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
  // whose count tells of options its option file does not hold. Records that
  // another session changed too since this one loaded them are merged
  // (mergeBox): nothing of theirs is overwritten, and what of ours could not
  // go in is told in `saved`. The tables then hold the whole page as saved.
  DosError saveEdits(int level, int page, int box, SavedEdits* saved = nullptr);

  // Finishes a save that a kill cut short between its renames, before this
  // run reads the page; done at the first load of a run and by every save.
  void finishInterruptedSaves();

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
  // Under the lock: `name` as it is now, or as this run loaded it when a purge
  // erased it meanwhile; `base` the records as loaded, or the file's own when
  // what was loaded is not this file.
  DosError readForMerge(const std::string& name, std::uint32_t bytes, const Loaded& loaded, int level, int page,
                        std::string& file, std::string& base);
  DosError saveRecords(const std::string& name, std::uint32_t recordSize, std::uint32_t first, std::uint32_t count,
                       void* records, Loaded& loaded, int level, int page);

  Disk& disk_;
  MenuTables& tables_;
  std::function<void(int)> fatalFileError_;
  Loaded pages_, boxes_, options_;
  bool finishedInterruptedSaves_ = false;
};

}  // namespace qv
