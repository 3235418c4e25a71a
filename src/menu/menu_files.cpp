#include "menu/menu_files.h"

#include "platform/run_end.h"
#include "screen/messages.h"
#include "text/text_helpers.h"

namespace qv {

std::string menuDataFileName(MenuFileKind kind, int level, int page) {
  std::string name = "QV" + PadLeft(IntToStr(level), '0', 2);
  switch (kind) {
    case MenuFileKind::buttons: return name + ".BOD";
    case MenuFileKind::boxes: return name + IntToStr(page) + ".POD";
    case MenuFileKind::options: return name + IntToStr(page) + ".MOD";
  }
  return name;
}

MenuFiles::MenuFiles(Disk& disk, MenuTables& tables, std::function<void(int)> fatalFileError)
    : disk_(disk), tables_(tables), fatalFileError_(std::move(fatalFileError)) {}

FileHandle MenuFiles::openOrCreate(MenuFileKind kind, int level, int page) {
  const std::string name = menuDataFileName(kind, level, page);
  FileHandle handle;
  // Loading only reads, so menus on a read-only disk still open; only a file
  // that is not there is created, never one that failed to open otherwise.
  DosError error = disk_.open(name, OpenMode::read, handle);
  if (!error) return handle;
  if (error != dos::fileNotFound) throw RuntimeError{error};

  // Each default record is built in its table entry and written from there.
  error = disk_.create(name, handle);
  if (!error) {
    switch (kind) {
      case MenuFileKind::buttons:
        for (int p = 1; p <= pagesPerLevel && !error; ++p) {
          tables_.page(p) = MenuPage::defaults(p);
          error = disk_.write(handle, &tables_.page(p), sizeof(MenuPage));
        }
        break;
      case MenuFileKind::boxes:
        for (int b = 1; b <= boxesPerPage && !error; ++b) {
          tables_.box(b) = MenuBox::defaults(b);
          error = disk_.write(handle, &tables_.box(b), sizeof(MenuBox));
        }
        break;
      case MenuFileKind::options:
        for (int b = 1; b <= boxesPerPage && !error; ++b) {
          for (int o = 1; o <= optionsPerBox && !error; ++o) {
            tables_.blankOption(b, o);
            error = disk_.write(handle, &tables_.option(b, o), sizeof(MenuOption));
          }
        }
        break;
    }
    if (!error) error = disk_.seek(handle, 0);
    if (error) {
      // A half-written file would read as short next time: take it away again.
      disk_.close(handle);
      disk_.erase(name);
    }
  }
  if (error) {
    fatalFileError_(fatalerror::createDataFile);
    throw RunEnded{0};  // in case the caller's handler returned
  }
  return handle;
}

void MenuFiles::readRecords(FileHandle handle, void* records, std::uint32_t bytes) {
  // Reads are checked once, when the file is closed, so that a short or
  // unreadable file never leaves a half-loaded table on screen.
  std::uint32_t got = 0;
  DosError error = disk_.read(handle, records, bytes, got);
  if (!error && got < bytes) error = dos::readPastEnd;
  DosError closeError = disk_.close(handle);
  if (!error) error = closeError;
  if (error) throw RuntimeError{error};
}

void MenuFiles::loadPages(int level) {
  FileHandle handle = openOrCreate(MenuFileKind::buttons, level, 0);
  std::array<MenuPage, pagesPerLevel> pages;
  readRecords(handle, pages.data(), sizeof pages);
  for (int p = 1; p <= pagesPerLevel; ++p) tables_.page(p) = pages[static_cast<std::size_t>(p - 1)];
}

void MenuFiles::loadBoxes(int level, int page) {
  FileHandle handle = openOrCreate(MenuFileKind::boxes, level, page);
  std::array<MenuBox, boxesPerPage> boxes;
  readRecords(handle, boxes.data(), sizeof boxes);
  for (int b = 1; b <= boxesPerPage; ++b) tables_.box(b) = boxes[static_cast<std::size_t>(b - 1)];
}

void MenuFiles::loadOptions(int level, int page) {
  FileHandle handle = openOrCreate(MenuFileKind::options, level, page);
  std::array<MenuOption, optionsPerPage> options;
  readRecords(handle, options.data(), sizeof options);
  for (int b = 1; b <= boxesPerPage; ++b)
    for (int o = 1; o <= optionsPerBox; ++o)
      tables_.option(b, o) = options[static_cast<std::size_t>((b - 1) * optionsPerBox + (o - 1))];
}

void MenuFiles::loadLocation(MenuLocation& location) {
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

DosError MenuFiles::savePages(int level) {
  FileHandle handle;
  DosError error = disk_.open(menuDataFileName(MenuFileKind::buttons, level, 0), OpenMode::readWrite, handle);
  if (error) return error;
  for (int p = 1; p <= pagesPerLevel && !error; ++p) error = disk_.write(handle, &tables_.page(p), sizeof(MenuPage));
  DosError closeError = disk_.close(handle);
  return error ? error : closeError;
}

DosError MenuFiles::saveBoxes(int level, int page) {
  FileHandle handle;
  DosError error = disk_.open(menuDataFileName(MenuFileKind::boxes, level, page), OpenMode::readWrite, handle);
  if (error) return error;
  for (int b = 1; b <= boxesPerPage && !error; ++b) error = disk_.write(handle, &tables_.box(b), sizeof(MenuBox));
  DosError closeError = disk_.close(handle);
  return error ? error : closeError;
}

DosError MenuFiles::saveBoxOptions(int level, int page, int box) {
  FileHandle handle;
  DosError error = disk_.open(menuDataFileName(MenuFileKind::options, level, page), OpenMode::readWrite, handle);
  if (error) return error;
  error = disk_.seek(handle, static_cast<std::uint32_t>((box - 1) * optionsPerBox) * sizeof(MenuOption));
  for (int o = 1; o <= optionsPerBox && !error; ++o) error = disk_.write(handle, &tables_.option(box, o), sizeof(MenuOption));
  DosError closeError = disk_.close(handle);
  return error ? error : closeError;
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
    error = disk_.seek(handle, static_cast<std::uint32_t>((box - 1) * optionsPerBox + (option - 1)) * sizeof(MenuOption));
    if (!error) error = disk_.read(handle, &record, sizeof record, got);
    if (!error && got < sizeof record) error = dos::readPastEnd;
    if (!error) tables_.optionBuffer = record;
  }
  disk_.close(handle);
  return error;
}

}  // namespace qv
