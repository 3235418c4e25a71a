#include "shell/maintenance_tools.h"

#include <utility>

#include "command/command_line_table.h"
#include "menu/menu_display.h"
#include "menu/menu_files.h"
#include "menu/menu_tables.h"
#include "platform/key_codes.h"
#include "platform/run_end.h"
#include "platform/text_file.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "screen/window_numbers.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

struct Texts {
  const char* checkingButtons = "Checking/Purging Button Data Files... ";
  const char* buttonsDone = "Checking/Purging Button Data Files  DONE!";
  const char* checkingMenus = "Checking/Purging Menu Data Files... ";
  const char* menusDone = "Checking/Purging Menu Data Files  DONE!";
  const char* printing = "Printing Menu Definition: ";
  const char* reportTitle = "     QUORVANTELLIS Menu Definition Report.   Level: ";
  const char* reportMenu = "  Menu: ";
  const char* reportPage = "  Page: ";
  const char* menuTitle = "    Menu Title: ";
  const char* menuButton = "     Menu Butn: ";
  const char* cell = "    CELL: ";
  const char* notDefined = "               ***** NOT DEFINED ***** ";
  const char* pad = "     PAD: ";
  const char* optionText = "OPTN: ";
  const char* level = "LEVL: ";
  const char* code = "  CODE: ";
  const char* description = "    DESC: ";
  const char* commandLine = "    C-";
  // How a report ended, in the audit record.
  const char* printed = "printed";
  const char* printFailed = "failed";
  const char* printGivenUp = "given-up";
  const char* printerNotReady = "not-ready";
};
constexpr Texts texts{};

constexpr int highestLevel = 99;
constexpr int purgeButtonRow = 14;
constexpr int purgeMenuRow = 15;
constexpr int purgeColumn = 20;
constexpr std::uint32_t purgeDonePause = 500;
constexpr std::uint32_t reportDonePause = 800;
constexpr int linesPerPrintedPage = 52;
constexpr std::uint32_t printerWaitStep = 50;

std::string twoDigits(int n) { return padLeft(intToStr(n), '0', 2); }

// The report as it goes to the printer: lines ended by CR LF, and a page
// header whenever 52 lines have been printed since the last one.
class Report {
 public:
  // The first header is made here, so the first take() returns it together with the first cell.
  Report(const MenuTables& tables, int level, int page) : tables_(tables), level_(level), page_(page) { header(); }

  void cell(int box, int option, const std::string& cellCode) {
    const MenuBox& b = tables_.box(box);
    if (option > b.optionCount) {
      line(texts.cell + cellCode + texts.notDefined);
      line("");
      return;
    }
    const MenuOption& o = tables_.option(box, option);
    line(texts.cell + cellCode);
    line("");
    line(texts.pad + padRight(b.padText.view(), ' ', 12) + texts.optionText + padRight(o.optionText.view(), ' ', 26) +
         texts.level + twoDigits(o.securityLevel) + texts.code + "  " + o.accessCode.str());
    line(texts.description + o.informativeText.str());
    const int count = splitCommandString(o.commandString.view(), commands_);
    line("");
    for (int i = 1; i <= count; ++i) line(texts.commandLine + twoDigits(i) + ": " + commands_.line(i));
    line("");
  }

  // What is printed but not yet handed to the printer.
  std::string take() { return std::exchange(pending_, {}); }

 private:
  void put(const std::string& text) { pending_ += text + "\r\n"; }
  void line(const std::string& text) {
    put(text);
    if (++lines_ == linesPerPrintedPage) header();
  }
  void header() {
    const std::string rule = "    " + std::string(72, '=');
    ++printedPages_;
    put("\f");
    put(rule);
    put(texts.reportTitle + twoDigits(level_) + texts.reportMenu + intToStr(page_) + texts.reportPage +
        intToStr(printedPages_));
    put(rule);
    put("");
    put(texts.menuTitle + tables_.page(page_).title.str());
    put(texts.menuButton + tables_.page(page_).buttonText.str());
    put("");
    lines_ = 0;
  }

  const MenuTables& tables_;
  const int level_, page_;
  CommandLineTable commands_;
  std::string pending_;
  int lines_ = 0;
  int printedPages_ = 0;
};

}  // namespace

MaintenanceTools::MaintenanceTools(Disk& disk, Clock& clock, Keyboard& keyboard, Printer& printer, ScreenKit& kit,
                                   Messages& messages, MenuTables& tables, MenuFiles& files, MenuDisplay& display,
                                   MenuLocation& location, AuditLog& audit)
    : disk_(disk),
      clock_(clock),
      keyboard_(keyboard),
      printer_(printer),
      kit_(kit),
      messages_(messages),
      tables_(tables),
      files_(files),
      display_(display),
      location_(location),
      audit_(audit) {}

void MaintenanceTools::purgeDataFiles() {
  display_.closeBox();
  const MenuLocation remembered = location_;
  for (std::vector<std::string>& names : erased_) names.clear();
  Windows& windows = kit_.windows();
  windows.backupWindowDef(window::dataEntry);
  windows.defineWindow(window::dataEntry, window::dataEntry, 10, 13, 71, 17);
  windows.openWindow(window::dataEntry);
  const ColourSet& c = kit_.settings().colourSet(window::dataEntry);
  const std::uint8_t attribute = VideoKit::makeAttr(c.accentFore, c.bodyBack);
  VideoKit& video = kit_.video();

  // What is judged empty is a whole page, never one a kill left half saved.
  withSharedFilesLock([&] {
    if (DosError error = finishInterruptedSave(disk_)) throw RuntimeError{error};
  });
  try {
    for (int level = 1; level <= highestLevel; ++level) {
      video.writeAt(purgeColumn, purgeButtonRow, attribute, texts.checkingButtons + padLeft(intToStr(level), ' ', 2));
      purgeButtonFile(level);
    }
    video.writeAt(purgeColumn, purgeButtonRow, attribute, texts.buttonsDone);
    for (int level = 1; level <= highestLevel; ++level) {
      video.writeAt(purgeColumn, purgeMenuRow, attribute, texts.checkingMenus + padLeft(intToStr(level), ' ', 2));
      for (int page = 1; page <= pagesPerLevel; ++page) purgePage(level, page);
    }
  } catch (const RuntimeError&) {
    // The run ends here, but what was erased until then is on record.
    recordPurge();
    throw;
  }
  video.writeAt(purgeColumn, purgeMenuRow, attribute, texts.menusDone);
  recordPurge();

  clock_.pause(purgeDonePause);
  windows.closeWindow(window::dataEntry);
  windows.restoreWindowDef(window::dataEntry);
  location_ = remembered;
  files_.loadLocation(location_);
  display_.redrawMenu();
}

void MaintenanceTools::purgeButtonFile(int level) {
  for (int p = 1; p <= pagesPerLevel; ++p) tables_.blankPage(p);
  withSharedFilesLock([&] {
    const std::string name = menuDataFileName(MenuFileKind::buttons, level, 0);
    if (!exists(name)) return;
    files_.loadPages(level);
    for (int p = 1; p <= pagesPerLevel; ++p) {
      if (!tables_.page(p).buttonText.empty() || !tables_.page(p).title.empty()) return;
    }
    erase(level, name);
  });
}

void MaintenanceTools::purgePage(int level, int page) {
  for (int b = 1; b <= boxesPerPage; ++b) tables_.blankBox(b);
  withSharedFilesLock([&] {
    const std::string boxes = menuDataFileName(MenuFileKind::boxes, level, page);
    if (!exists(boxes)) return;
    files_.loadBoxes(level, page);
    for (int b = 1; b <= boxesPerPage; ++b) {
      if (tables_.box(b).optionCount != 0) return;
    }
    // Options go only with their boxes, whatever records they hold.
    erase(level, boxes);
    erase(level, menuDataFileName(MenuFileKind::options, level, page));
  });
}

// Other sessions may read or save these files meanwhile: the check and the
// erase of one level's button file, or of one page's files, are one step for
// them, never a page erased while another session saves it.
void MaintenanceTools::withSharedFilesLock(const std::function<void()>& work) {
  // The lock lives until work has returned or thrown. If it cannot be had, nothing is checked or
  // erased and the error leaves as a RuntimeError.
  SharedFilesLock lock(disk_);
  if (lock.error()) throw RuntimeError{lock.error()};
  work();
}

bool MaintenanceTools::exists(const std::string& name) {
  FileHandle handle;
  // open returns an error code, and any failure counts as not there, so the purge leaves such a
  // file alone. The handle is closed again before the caller erases the file.
  if (disk_.open(name, OpenMode::read, handle)) return false;
  disk_.close(handle);
  return true;
}

void MaintenanceTools::erase(int level, const std::string& name) {
  // Gone already is as good as erased: another session purged it first.
  const DosError error = disk_.erase(name);
  if (error && error != dos::fileNotFound) throw RuntimeError{error};
  if (!error) erased_[level].push_back(name);
}

// A line for each level that lost files; a purge that erased nothing says so.
void MaintenanceTools::recordPurge() {
  bool any = false;
  for (int level = 1; level <= highestLevel; ++level) {
    if (erased_[level].empty()) continue;
    std::string names;
    for (const std::string& name : erased_[level]) names += (names.empty() ? "" : " ") + name;
    audit_.record(AuditEvent::purged, {{"level", intToStr(level)}, {"erased", names}});
    any = true;
  }
  if (!any) audit_.record(AuditEvent::purged, {{"erased", ""}});
}

void MaintenanceTools::printMenuReport() {
  // Named where it is printed: a change by [V] in another session, or by
  // hand, holds for the next report.
  printer_.select(kit_.currentString(setting::printer));
  if (printer_.startJob() != printerstatus::ready) {
    audit_.record(AuditEvent::reportPrinted, {{"result", texts.printerNotReady}});
    messages_.showMessage(message::printerNotResponding);
    return;
  }
  Windows& windows = kit_.windows();
  windows.backupWindowDef(window::dataEntry);
  windows.defineWindow(window::dataEntry, window::dataEntry, 20, 13, 61, 16);
  windows.openWindow(window::dataEntry);
  const WindowDef& w = windows.windowDef(window::dataEntry);
  const ColourSet& c = windows.colourSetOfWindow(window::dataEntry);
  const std::uint8_t attribute = VideoKit::makeAttr(c.bodyFore, c.bodyBack);
  kit_.video().writeAt(w.left + 5, w.top + 1, attribute, texts.printing);

  PrintResult result = printCells(attribute, w.left + 31, w.top + 1);
  if (result == PrintResult::done) result = printer_.endJob([this] { return keepWaitingForPrinter(); });
  if (result == PrintResult::done) {
    clock_.pause(reportDonePause);
  } else {
    printer_.cancelJob();
  }
  windows.closeWindow(window::dataEntry);
  windows.restoreWindowDef(window::dataEntry);
  audit_.record(AuditEvent::reportPrinted, {{"result", result == PrintResult::done     ? texts.printed
                                                       : result == PrintResult::gaveUp ? texts.printGivenUp
                                                                                       : texts.printFailed}});
  // A printer that fails half-way is told like one that is not there; the
  // run goes on.
  if (result != PrintResult::done) messages_.showMessage(message::printerNotResponding);
}

PrintResult MaintenanceTools::printCells(std::uint8_t attribute, int column, int row) {
  const Printer::KeepWaiting keepWaiting = [this] { return keepWaitingForPrinter(); };
  Report report(tables_, location_.level, location_.page);
  for (int box = 1; box <= boxesPerPage; ++box) {
    for (int option = 1; option <= optionsPerBox; ++option) {
      const std::string cellCode =
          twoDigits(location_.level) + intToStr(location_.page) + intToStr(box) + twoDigits(option);
      kit_.video().writeAt(column, row, attribute, cellCode);
      report.cell(box, option, cellCode);
      const PrintResult result = printer_.write(report.take(), keepWaiting);
      if (result != PrintResult::done) return result;
    }
  }
  return PrintResult::done;
}

bool MaintenanceTools::keepWaitingForPrinter() {
  // No key within 50 ms means keep waiting for the printer.
  if (!keyboard_.waitForKey(Deadline::in(printerWaitStep), clock_)) return true;
  const std::uint8_t byte = keyboard_.readByte();
  // An extended key arrives as two bytes. If the second were left unread, the next call would take
  // it for an ordinary key.
  if (byte == 0) {
    keyboard_.readByte();  // the scan code of an extended key
    return true;
  }
  // Only Esc stops the wait; other keys pressed meanwhile are used up here.
  return byte != key::esc;
}

}  // namespace qv
