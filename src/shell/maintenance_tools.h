#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audit_log.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "session/menu_location.h"

namespace qv {

class MenuDisplay;
class MenuFiles;
class Messages;
class ScreenKit;
struct MenuTables;

// The tools of F8: the purge of menu data files that hold nothing, and the
// menu definition report of the current page on the printer. Both are put in
// the audit record: what the purge erased, and whether the report printed.
class MaintenanceTools {
 public:
  MaintenanceTools(Disk& disk, Clock& clock, Keyboard& keyboard, Printer& printer, ScreenKit& kit, Messages& messages,
                   MenuTables& tables, MenuFiles& files, MenuDisplay& display, MenuLocation& location, AuditLog& audit);

  // Over all 99 levels and their pages: a button data file whose pages have
  // neither button text nor title goes, and so do the box and option data
  // files of a page whose boxes hold no options. The location, the tables and
  // the screen are as before when it returns.
  void purgeDataFiles();
  // Every option of the current page, with its texts, level, code and command
  // lines. A printer that is not ready, fails, or keeps the report waiting
  // until Esc gives message 33.
  void printMenuReport();

 private:
  void purgeButtonFile(int level);
  void purgePage(int level, int page);
  void withSharedFilesLock(const std::function<void()>& work);
  bool exists(const std::string& name);
  // Noted in `erased_` when it was this purge that erased it.
  void erase(int level, const std::string& name);
  void recordPurge();

  PrintResult printCells(std::uint8_t attribute, int column, int row);
  // Waits a little for the printer; Esc stops the wait.
  bool keepWaitingForPrinter();

  Disk& disk_;
  Clock& clock_;
  Keyboard& keyboard_;
  Printer& printer_;
  ScreenKit& kit_;
  Messages& messages_;
  MenuTables& tables_;
  MenuFiles& files_;
  MenuDisplay& display_;
  MenuLocation& location_;
  AuditLog& audit_;
  std::vector<std::string> erased_[100];  // by level
};

}  // namespace qv
