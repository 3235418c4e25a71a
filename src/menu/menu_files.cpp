#include "menu/menu_files.h"

#include <cstring>

#include "menu/edit_merge.h"
#include "platform/run_end.h"
#include "platform/text_file.h"
#include "screen/messages.h"
#include "text/text_helpers.h"

namespace qv {

std::string menuDataFileName(MenuFileKind kind, int level, int page) {
  std::string name = "QV" + padLeft(intToStr(level), '0', 2);
  switch (kind) {
    case MenuFileKind::buttons: return name + ".BOD";
    case MenuFileKind::boxes: return name + intToStr(page) + ".POD";
    case MenuFileKind::options: return name + intToStr(page) + ".MOD";
  }
  return name;
}

MenuFiles::MenuFiles(Disk& disk, MenuTables& tables, std::function<void(int)> fatalFileError)
    : disk_(disk), tables_(tables), fatalFileError_(std::move(fatalFileError)) {}

// Besides returning the bytes, this overwrites the table of that kind with defaults. The load that
// asked for the file fills the table again once the file is read.
std::string MenuFiles::defaultRecords(MenuFileKind kind) {
  // Each default record is built in its table entry and taken from there.
  std::string bytes;
  // Records are copied byte for byte as they lie in memory, so the layout of the record types is
  // the file format. Changing a field makes existing files unreadable as the same records.
  auto append = [&bytes](const auto& record) { bytes.append(reinterpret_cast<const char*>(&record), sizeof record); };
  switch (kind) {
    case MenuFileKind::buttons:
      for (int p = 1; p <= pagesPerLevel; ++p) append(tables_.page(p) = MenuPage::defaults(p));
      break;
    case MenuFileKind::boxes:
      for (int b = 1; b <= boxesPerPage; ++b) append(tables_.box(b) = MenuBox::defaults(b));
      break;
    case MenuFileKind::options:
      for (int b = 1; b <= boxesPerPage; ++b) {
        for (int o = 1; o <= optionsPerBox; ++o) {
          tables_.blankOption(b, o);
          append(tables_.option(b, o));
        }
      }
      break;
  }
  return bytes;
}

FileHandle MenuFiles::openOrCreate(MenuFileKind kind, int level, int page) {
  const std::string name = menuDataFileName(kind, level, page);
  FileHandle handle;
  // Loading only reads, so menus on a read-only disk still open; only a file
  // that is not there is created, never one that failed to open otherwise.
  DosError error = disk_.open(name, OpenMode::read, handle);
  if (!error) return handle;
  if (error != dos::fileNotFound) throw RuntimeError{error};

  {
    // Another session may make the same file at the same time: the one that
    // comes second finds it made.
    SharedFilesLock lock(disk_);
    error = lock.error();
    // A save cut short may be about to bring this file.
    if (!error) error = finishInterruptedSave(disk_);
    if (!error) {
      error = disk_.open(name, OpenMode::read, handle);
      if (!error) return handle;
      if (error != dos::fileNotFound) throw RuntimeError{error};
      error = writeWholeFileSafely(disk_, name, defaultRecords(kind));
      if (!error) error = disk_.open(name, OpenMode::read, handle);
    }
  }
  if (error) {
    fatalFileError_(fatalerror::createDataFile);
    throw RunEnded{0};  // in case the caller's handler returned
  }
  return handle;
}

void MenuFiles::readRecords(FileHandle handle, std::uint32_t bytes, Loaded& loaded, int level, int page) {
  // Reads are checked once, when the file is closed, so that a short or
  // unreadable file never leaves a half-loaded table on screen.
  std::string records(bytes, '\0');
  std::uint32_t got = 0;
  DosError error = disk_.read(handle, records.data(), bytes, got);
  if (!error && got < bytes) error = dos::readPastEnd;
  DosError closeError = disk_.close(handle);
  if (!error) error = closeError;
  if (error) throw RuntimeError{error};
  loaded = {level, page, std::move(records)};
}

// Merges `count` records starting at record `first` into the file's present bytes, and changes
// both sides: `file` gets this run's changes, `records` gets the other sessions'. If this run
// changed box 2 and another session box 5, both hold both changes afterwards. If both changed the
// same record, this run's wins. When `loaded` is for another page, every record counts as changed.
// Nothing is written to disk here, so the caller must hold the lock from before this call until
// its write is done.
DosError MenuFiles::mergeRecords(const std::string& name, std::uint32_t recordSize, std::uint32_t first,
                                 std::uint32_t count, void* records, const Loaded& loaded, int level, int page,
                                 std::string& file) {
  const std::size_t end = static_cast<std::size_t>(first + count) * recordSize;
  // Only what loaded this very file tells which records this run changed.
  const bool known = loaded.level == level && loaded.page == page && loaded.bytes.size() >= end;
  if (DosError error = readWholeFile(disk_, name, file)) {
    // Another session's purge erased the files of the page shown here, which
    // held nothing then: they come back as this run loaded them.
    if (error != dos::fileNotFound || !known) return error;
    file = loaded.bytes;
  }
  // The loop needs bytes at each record's place up to `end`: for the options of box 3 that is 48
  // records. A longer file keeps its tail.
  if (file.size() < end) file.resize(end, '\0');
  char* ours = static_cast<char*>(records);
  for (std::uint32_t i = 0; i < count; ++i) {
    char* record = ours + static_cast<std::size_t>(i) * recordSize;
    const std::size_t at = static_cast<std::size_t>(first + i) * recordSize;
    if (known && loaded.bytes.compare(at, recordSize, record, recordSize) == 0) {
      file.copy(record, recordSize, at);  // unchanged here: theirs stands
    } else {
      file.replace(at, recordSize, record, recordSize);
    }
  }
  return dos::ok;
}

DosError MenuFiles::saveRecords(const std::string& name, std::uint32_t recordSize, std::uint32_t first,
                                std::uint32_t count, void* records, Loaded& loaded, int level, int page) {
  SharedFilesLock lock(disk_);
  if (lock.error()) return lock.error();
  if (DosError error = finishInterruptedSave(disk_)) return error;
  std::string file;
  if (DosError error = mergeRecords(name, recordSize, first, count, records, loaded, level, page, file)) return error;
  if (DosError error = writeWholeFileSafely(disk_, name, file)) return error;
  loaded = {level, page, file};
  return dos::ok;
}

void MenuFiles::loadPages(int level) {
  FileHandle handle = openOrCreate(MenuFileKind::buttons, level, 0);
  readRecords(handle, sizeof(MenuPage) * pagesPerLevel, pages_, level, 0);
  for (int p = 1; p <= pagesPerLevel; ++p)
    std::memcpy(&tables_.page(p), pages_.bytes.data() + sizeof(MenuPage) * static_cast<std::size_t>(p - 1),
                sizeof(MenuPage));
}

void MenuFiles::loadBoxes(int level, int page) {
  FileHandle handle = openOrCreate(MenuFileKind::boxes, level, page);
  readRecords(handle, sizeof(MenuBox) * boxesPerPage, boxes_, level, page);
  for (int b = 1; b <= boxesPerPage; ++b)
    std::memcpy(&tables_.box(b), boxes_.bytes.data() + sizeof(MenuBox) * static_cast<std::size_t>(b - 1),
                sizeof(MenuBox));
}

void MenuFiles::loadOptions(int level, int page) {
  FileHandle handle = openOrCreate(MenuFileKind::options, level, page);
  // Straight from the bytes kept for the save: a page's options are 33 kB.
  readRecords(handle, sizeof(MenuOption) * optionsPerPage, options_, level, page);
  for (int b = 1; b <= boxesPerPage; ++b)
    for (int o = 1; o <= optionsPerBox; ++o)
      std::memcpy(
          &tables_.option(b, o),
          options_.bytes.data() + sizeof(MenuOption) * static_cast<std::size_t>((b - 1) * optionsPerBox + (o - 1)),
          sizeof(MenuOption));
}

void MenuFiles::finishInterruptedSaves() {
  finishedInterruptedSaves_ = true;
  // Only a look when there is nothing to finish; the lock is taken only for work.
  FileHandle handle;
  if (disk_.open(saveIntentName, OpenMode::read, handle)) return;
  disk_.close(handle);
  if (DosError error = finishInterruptedSave(disk_)) throw RuntimeError{error};
}

void MenuFiles::loadLocation(MenuLocation& location) {
  if (!finishedInterruptedSaves_) finishInterruptedSaves();
  // Level and page are also held to what a data file name can carry.
  if (location.level < 1) location.level = 1;
  if (location.level > 99) location.level = 99;
  if (location.page < 1) location.page = 1;
  if (location.page > pagesPerLevel) location.page = pagesPerLevel;
  if (location.box < 1) location.box = 1;
  if (location.box > boxesPerPage) location.box = boxesPerPage;
  loadPages(location.level);
  loadBoxes(location.level, location.page);
  loadOptions(location.level, location.page);
  const int count = tables_.box(location.box).shownOptions();
  if (location.option > count) location.option = static_cast<std::uint8_t>(count);
  if (location.option < 1) location.option = 1;
}

// The address of page 1 serves as the start of the whole run of records, so the tables must keep
// them next to each other in order. The box and option saves rely on the same.
DosError MenuFiles::savePages(int level) {
  return saveRecords(menuDataFileName(MenuFileKind::buttons, level, 0), sizeof(MenuPage), 0, pagesPerLevel,
                     &tables_.page(1), pages_, level, 0);
}

DosError MenuFiles::saveBoxes(int level, int page) {
  return saveRecords(menuDataFileName(MenuFileKind::boxes, level, page), sizeof(MenuBox), 0, boxesPerPage,
                     &tables_.box(1), boxes_, level, page);
}

// Only this box's 16 records are merged; for box 3 they start at record 32. After a successful
// save the other boxes are reloaded from the file's bytes, so an edit in another box must be saved
// before this call or it is lost.
DosError MenuFiles::saveBoxOptions(int level, int page, int box) {
  if (box < 1 || box > boxesPerPage) return dos::invalidFunction;
  DosError error = saveRecords(menuDataFileName(MenuFileKind::options, level, page), sizeof(MenuOption),
                               static_cast<std::uint32_t>((box - 1) * optionsPerBox), optionsPerBox,
                               &tables_.option(box, 1), options_, level, page);
  if (!error) takeOtherBoxesAsSaved(box);
  return error;
}

void MenuFiles::takeOtherBoxesAsSaved(int box) {
  // The other boxes' records are now known as the file holds them; tables that
  // kept them as first loaded would later put back what another session
  // changed there, as soon as this run saves one of those boxes.
  for (int b = 1; b <= boxesPerPage; ++b) {
    if (b == box) continue;
    for (int o = 1; o <= optionsPerBox; ++o) {
      const std::size_t at = static_cast<std::size_t>((b - 1) * optionsPerBox + (o - 1)) * sizeof(MenuOption);
      // A file may end before the later boxes; their table entries then stay as they are.
      if (at + sizeof(MenuOption) > options_.bytes.size()) return;
      std::memcpy(&tables_.option(b, o), options_.bytes.data() + at, sizeof(MenuOption));
    }
  }
}

DosError MenuFiles::readForMerge(const std::string& name, std::uint32_t bytes, const Loaded& loaded, int level,
                                 int page, std::string& file, std::string& base) {
  const bool known = loaded.level == level && loaded.page == page && loaded.bytes.size() >= bytes;
  if (DosError error = readWholeFile(disk_, name, file)) {
    // Another session's purge erased the files of the page shown here, which
    // held nothing then: they come back as this run loaded them.
    if (error != dos::fileNotFound || !known) return error;
    file = loaded.bytes;
  }
  if (file.size() < bytes) file.resize(bytes, '\0');
  // Without the records as loaded, everything of ours counts as changed.
  base = known ? loaded.bytes : file;
  return dos::ok;
}

namespace {

template <typename Record>
Record recordAt(const std::string& bytes, std::size_t index) {
  Record record;
  std::memcpy(&record, bytes.data() + index * sizeof(Record), sizeof record);
  return record;
}

template <typename Record>
void putRecord(std::string& bytes, std::size_t index, const Record& record) {
  bytes.replace(index * sizeof(Record), sizeof record, reinterpret_cast<const char*>(&record), sizeof record);
}

template <typename Record>
bool sameRecord(const Record& a, const Record& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

DosError MenuFiles::saveEdits(int level, int page, int box, SavedEdits* saved) {
  if (box < 1 || box > boxesPerPage) return dos::invalidFunction;
  SavedEdits outcome;
  SharedFilesLock lock(disk_);
  if (lock.error()) return lock.error();
  if (DosError error = finishInterruptedSave(disk_)) return error;

  std::vector<WholeFile> files = {{menuDataFileName(MenuFileKind::boxes, level, page), {}},
                                  {menuDataFileName(MenuFileKind::options, level, page), {}},
                                  {menuDataFileName(MenuFileKind::buttons, level, 0), {}}};
  std::string& boxes = files[0].bytes;
  std::string& options = files[1].bytes;
  std::string& pages = files[2].bytes;
  std::string baseBoxes, baseOptions, basePages;
  if (DosError error =
          readForMerge(files[0].name, sizeof(MenuBox) * boxesPerPage, boxes_, level, page, boxes, baseBoxes))
    return error;
  if (DosError error =
          readForMerge(files[1].name, sizeof(MenuOption) * optionsPerPage, options_, level, page, options, baseOptions))
    return error;
  if (DosError error =
          readForMerge(files[2].name, sizeof(MenuPage) * pagesPerLevel, pages_, level, 0, pages, basePages))
    return error;

  // The current box: ours merged with theirs.
  const auto b = static_cast<std::size_t>(box - 1);
  BoxRecords base{recordAt<MenuBox>(baseBoxes, b), {}}, theirs{recordAt<MenuBox>(boxes, b), {}};
  BoxRecords ours{tables_.box(box), {}};
  for (int o = 1; o <= optionsPerBox; ++o) {
    const std::size_t i = b * optionsPerBox + static_cast<std::size_t>(o - 1);
    base.options[static_cast<std::size_t>(o - 1)] = recordAt<MenuOption>(baseOptions, i);
    theirs.options[static_cast<std::size_t>(o - 1)] = recordAt<MenuOption>(options, i);
    ours.options[static_cast<std::size_t>(o - 1)] = tables_.option(box, o);
  }
  const BoxMerge merge = mergeBox(base, ours, theirs);
  putRecord(boxes, b, merge.result.box);
  for (int o = 1; o <= optionsPerBox; ++o) {
    putRecord(options, b * optionsPerBox + static_cast<std::size_t>(o - 1),
              merge.result.options[static_cast<std::size_t>(o - 1)]);
  }
  outcome.conflict = merge.conflict;
  outcome.conflictOption = merge.conflictOption;
  outcome.kept = merge.kept;
  outcome.ourOption = merge.ourOption;

  // The other boxes, and the pages: a record of ours goes in where theirs is
  // as loaded; the menu maker changes no other box.
  for (int other = 1; other <= boxesPerPage; ++other) {
    const auto i = static_cast<std::size_t>(other - 1);
    if (other == box || sameRecord(tables_.box(other), recordAt<MenuBox>(baseBoxes, i))) continue;
    if (sameRecord(recordAt<MenuBox>(boxes, i), recordAt<MenuBox>(baseBoxes, i)))
      putRecord(boxes, i, tables_.box(other));
  }
  bool pageConflict = false;
  for (int p = 1; p <= pagesPerLevel; ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    putRecord(pages, i,
              mergePage(recordAt<MenuPage>(basePages, i), tables_.page(p), recordAt<MenuPage>(pages, i), pageConflict));
  }
  if (pageConflict && !outcome.conflict) outcome.conflict = true;

  if (DosError error = writeWholeFilesSafely(disk_, files)) return error;
  boxes_ = {level, page, boxes};
  options_ = {level, page, options};
  pages_ = {level, 0, pages};
  // The page is shown as the files hold it now.
  for (int p = 1; p <= pagesPerLevel; ++p) tables_.page(p) = recordAt<MenuPage>(pages, static_cast<std::size_t>(p - 1));
  for (int other = 1; other <= boxesPerPage; ++other)
    tables_.box(other) = recordAt<MenuBox>(boxes, static_cast<std::size_t>(other - 1));
  for (int o = 1; o <= optionsPerBox; ++o)
    tables_.option(box, o) = recordAt<MenuOption>(options, b * optionsPerBox + static_cast<std::size_t>(o - 1));
  takeOtherBoxesAsSaved(box);
  if (saved) *saved = outcome;
  return dos::ok;
}

DosError MenuFiles::readOneOption(int level, int page, int box, int option) {
  FileHandle handle;
  DosError error = disk_.open(menuDataFileName(MenuFileKind::options, level, page), OpenMode::read, handle);
  if (error) return error;
  if (box < 1 || box > boxesPerPage || option < 1 || option > optionsPerBox) {
    error = dos::readPastEnd;
  } else {
    MenuOption record;
    std::uint32_t got = 0;
    error =
        disk_.seek(handle, static_cast<std::uint32_t>((box - 1) * optionsPerBox + (option - 1)) * sizeof(MenuOption));
    if (!error) error = disk_.read(handle, &record, sizeof record, got);
    if (!error && got < sizeof record) error = dos::readPastEnd;
    if (!error) tables_.optionBuffer = record;
  }
  disk_.close(handle);
  return error;
}

}  // namespace qv
