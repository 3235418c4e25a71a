#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "menu/menu_records.h"
#include "platform/disk.h"

namespace qv {

// The menus of one page as the menu data files hold them.
struct DescribedPage {
  std::array<MenuBox, boxesPerPage> boxes{};
  std::array<MenuOption, optionsPerPage> options{};  // box b, option o at (b - 1) * 16 + (o - 1)
};

struct DescribedLevel {
  std::array<MenuPage, pagesPerLevel> pages{};
  std::map<int, DescribedPage> describedPages;  // by page number
};

// A part of the menu grid read from its text description. Everything the text
// does not mention holds the default records of new menu data files.
struct MenuDescription {
  std::map<int, DescribedLevel> levels;  // by level number
};

struct DescriptionError {
  int line = 0;  // 1-based
  std::string message;
  // "line 12: ..."
  std::string text() const;
};

// Reads the menu description text: sections [page L P], [box L P B] and
// [option L P B O] with "key = value" lines under them. Strict: anything it does
// not know is an error with its line number, and every error is reported.
class MenuDescriptionReader {
 public:
  // `lines` are UTF-8; texts are stored in code page 437.
  bool read(const std::vector<std::string>& lines);
  const MenuDescription& description() const { return description_; }
  const std::vector<DescriptionError>& errors() const { return errors_; }

 private:
  enum class Kind { none, page, box, option };
  struct Section {
    Kind kind = Kind::none;
    int level = 0, page = 0, box = 0, option = 0;
    int line = 0;
    std::map<std::string, int> keysSeen;  // key -> line
    std::string commands;                 // the option's command lines so far, joined
    int commandLines = 0;
  };
  // What a box's option count and list depend on.
  struct BoxFacts {
    int highestOption = 0;
    std::optional<int> options;  // "options =": the count, whatever options are described
    bool layout = false;         // "layout =": the list's bottom row as given
  };
  void error(int line, std::string message);
  void startSection(int line, const std::string& header);
  void entry(int line, const std::string& key, const std::string& value);
  // Once the key is known, its value, checked, into the records.
  void layoutEntry(int line, const std::string& key, std::size_t count, const std::string& value);
  void numberEntry(int line, const std::string& written, const std::string& key, bool exact, int limit,
                   const std::string& value);
  void textEntry(int line, const std::string& written, const std::string& key, bool exact, std::size_t limit,
                 const std::string& value);
  void commandEntry(int line, const std::string& cp437, bool exact);
  // The records of the current section.
  MenuPage& pageRecord();
  MenuBox& boxRecord();
  MenuOption& optionRecord();
  void finish();
  DescribedLevel& levelOf(int level);
  DescribedPage& pageOf(int level, int page);

  MenuDescription description_;
  std::vector<DescriptionError> errors_;
  Section section_;
  std::map<std::string, int> sectionsSeen_;                 // canonical header -> line
  std::map<std::tuple<int, int, int>, BoxFacts> boxFacts_;  // by (level, page, box)
};

// Writes the button, box and option data files of every level and page of the
// description (QV01.BOD, QV011.POD, QV011.MOD, ...). `written` receives the names.
DosError writeMenuFiles(Disk& disk, const MenuDescription& description, std::vector<std::string>& written);

// Reads the menu data files of every level and page that has one into a
// description; where a level or page has some of its files, the missing ones
// hold the defaults they would be created with. `failed` names a file that
// could not be read (a short file is damaged: dos::readPastEnd).
DosError readMenuFiles(Disk& disk, MenuDescription& description, std::string& failed);

// The description as the text the reader takes (UTF-8 lines), giving back the
// same records. Only what differs from the defaults of new menu data files is
// written, so a missing file and one of default records describe alike.
std::vector<std::string> describeMenus(const MenuDescription& description);

}  // namespace qv
