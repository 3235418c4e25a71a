#include "users/user_maintenance.h"

#include <algorithm>
#include <string>

#include "fields/number_field_editor.h"
#include "fields/text_field_editor.h"
#include "lists/system_menus.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "screen/window_numbers.h"
#include "session/shell_state.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

// The record screen's window; its fields stand at offsets from its left column
// and top row.
constexpr int recordWindow = window::dataEntry;
constexpr int recordLeft = 15, recordTop = 8, recordRight = 66, recordBottom = 19;
constexpr int labelColumn = 5;

constexpr const char* labelLines[] = {
    "    Name>                                  ", "   Title>                                  ",
    "    Addr>                                  ", "        >                                  ",
    "    City>                       State>     ", " ZipCode>                                  ",
    "   Phone>               Ext>               ", "Employee>                                  ",
    "PassWord>        AccLevel>                 ",
};

// A text of the record, where it stands on the screen and how much of it can
// be typed there.
struct RecordField {
  int column, row;
  int width;
  const char* helpKey;
  const char* recordName;  // in the audit record
  std::string (*get)(const UserRecord&);
  void (*set)(UserRecord&, std::string_view);
};

template <auto member>
constexpr RecordField textField(int column, int row, int width, const char* helpKey, const char* recordName) {
  return {column,
          row,
          width,
          helpKey,
          recordName,
          [](const UserRecord& r) { return (r.*member).str(); },
          [](UserRecord& r, std::string_view text) { (r.*member).assign(text); }};
}

// In the order they are typed. The name takes 28 characters here although
// the record holds 32.
constexpr RecordField textFields[] = {
    textField<&UserRecord::name>(15, 1, 28, "UPI01", "name"),
    textField<&UserRecord::title>(15, 2, 20, "UPI02", "title"),
    textField<&UserRecord::addr>(15, 3, 28, "UPI03", "addr"),
    textField<&UserRecord::addr2>(15, 4, 28, "UPI04", "addr2"),
    textField<&UserRecord::city>(15, 5, 20, "UPI05", "city"),
    textField<&UserRecord::state>(44, 5, 2, "UPI06", "state"),
    textField<&UserRecord::zipCode>(15, 6, 10, "UPI07", "zipcode"),
    textField<&UserRecord::phone>(15, 7, 12, "UPI08", "phone"),
    textField<&UserRecord::ext>(34, 7, 4, "UPI09", "ext"),
    textField<&UserRecord::employee>(15, 8, 12, "UPI10", "employee"),
};
constexpr int passwordColumn = 15, passwordRow = 9, passwordWidth = 6;
constexpr const char* passwordHelpKey = "UPI11";
constexpr int levelColumn = 32, levelRow = 9, levelWidth = 2;
constexpr const char* levelHelpKey = "UPI12";

// The bars of the user screens: their sections of the internal menu file, and
// the results (bar entry x 100 + item) that act.
struct MaintenanceBar {
  const char* header = "[ML.00]";
  const char* helpKey = "UPA";
  int add = 101, browse = 201, leave = 301;
};
constexpr MaintenanceBar maintenanceBar;
struct BrowserBar {
  const char* header = "[ML.03]";
  const char* helpKey = "UPB";
  int change = 101, copy = 102, remove = 103, leave = 801;
};
constexpr BrowserBar browserBar;
// The bars stand on row 2, their captions and pull-downs in the windows of the
// menus' box buttons and lists, which are closed before each bar is drawn.
constexpr int barRow = 2, barRowColourSet = 2;
constexpr int barPullDownWindow = window::list, barCaptionWindow = window::boxButton;

// A field of exactly "." is emptied: the way to clear a field that starts
// with its value.
constexpr std::string_view clearMark = ".";

}  // namespace

BrowseStep browseStep(int result, int current, int recordCount) {
  const int last = recordCount - 1;
  switch (result) {
    case 201: return {1, 0};
    case 301: return current < last ? BrowseStep{current + 1, 0} : BrowseStep{current, message::lastRecordShown};
    case 401: return current > 1 ? BrowseStep{current - 1, 0} : BrowseStep{current, message::firstRecordShown};
    case 501: return {last, 0};
    case 601: return current + 10 < last ? BrowseStep{current + 10, 0} : BrowseStep{last, message::lastRecordShown};
    case 701: return current > 11 ? BrowseStep{current - 10, 0} : BrowseStep{1, message::firstRecordShown};
    default: return {current, 0};
  }
}

std::vector<std::string> changedUserFields(const UserRecord& before, const UserRecord& after) {
  std::vector<std::string> changed;
  for (const RecordField& f : textFields) {
    if (f.get(before) != f.get(after)) changed.emplace_back(f.recordName);
  }
  if (before.passWord.view() != after.passWord.view()) changed.emplace_back("password");
  if (before.accLevel != after.accLevel) changed.emplace_back("level");
  return changed;
}

UserMaintenance::UserMaintenance(UserFile& users, TextFieldEditor& fields, NumberFieldEditor& numbers,
                                 SystemMenus& menus, ScreenKit& kit, Messages& messages, const ShellState& state,
                                 AuditLog& audit)
    : users_(users),
      fields_(fields),
      numbers_(numbers),
      menus_(menus),
      kit_(kit),
      messages_(messages),
      state_(state),
      audit_(audit) {}

void UserMaintenance::closeBarWindows() {
  kit_.windows().closeWindow(barPullDownWindow);
  kit_.windows().closeWindow(barCaptionWindow);
}

void UserMaintenance::blankBarRow() {
  const ColourSet& c = kit_.settings().colourSet(barRowColourSet);
  kit_.video().writeAt(1, barRow, VideoKit::makeAttr(c.bodyFore, c.bodyBack), std::string(80, ' '));
}

void UserMaintenance::userFileMenu() {
  // The system never makes QV.USR: without one there is nobody to show, and
  // an add would be typed for nothing.
  if (!users_.openUserFile()) return;
  users_.clearUserBuffer();
  for (;;) {
    closeBarWindows();
    blankBarRow();
    const int result =
        menus_.pickFromMenuBar(true, true, 1, state_.menuListFileName, maintenanceBar.header, maintenanceBar.helpKey);
    if (result == maintenanceBar.add) {
      addUser();
      kit_.windows().closeWindow(recordWindow);
    } else if (result == maintenanceBar.browse) {
      // With the slot alone there is nobody to show.
      if (users_.recordCount() >= 2) {
        browseUsers();
        blankBarRow();
        kit_.windows().closeWindow(recordWindow);
      }
    } else if (result == maintenanceBar.leave || result == 0) {
      break;
    }
  }
  users_.clearUserBuffer();
  closeBarWindows();
  users_.closeUserFile();
}

void UserMaintenance::addUser() {
  // Refused before anything is typed; the user file refuses again if the
  // file has filled meanwhile.
  if (!users_.roomForAnotherUser()) return;
  users_.clearUserBuffer();
  showRecordScreen();
  // A password another user has: the record stays on the screen for another.
  bool added = false;
  do {
    editRecord();
    added = users_.addUser(users_.userBuffer);
  } while (!added && users_.lastRefusal() == UserFile::Refusal::passwordInUse);
  if (added) {
    audit_.record(AuditEvent::userAdded, {{"name", users_.userBuffer.name.str()},
                                          {"record", std::to_string(users_.recordCount() - 1)},
                                          {"level", std::to_string(users_.userBuffer.accLevel)}});
  }
}

void UserMaintenance::browseUsers() {
  int current = 1;
  users_.readUserRecord(current);
  showRecordScreen();
  blankBarRow();
  int lastChoice = 100;
  for (bool leaving = false; !leaving;) {
    closeBarWindows();
    const int result = menus_.pickFromMenuBar(true, true, lastChoice / 100, state_.menuListFileName, browserBar.header,
                                              browserBar.helpKey);
    blankBarRow();
    if (result == browserBar.change) {
      const UserRecord before = users_.userBuffer;
      bool changed = false;
      do {
        editRecord();
        changed = users_.changeUser(current, users_.userBuffer);
      } while (!changed && users_.lastRefusal() == UserFile::Refusal::passwordInUse);
      if (changed) recordChange(current, before, users_.userBuffer);
    } else if (result == browserBar.copy) {
      const std::string name = users_.userBuffer.name.str();
      if (users_.copyUser(current)) {
        audit_.record(
            AuditEvent::userCopied,
            {{"name", name}, {"record", std::to_string(current)}, {"copy", std::to_string(users_.recordCount() - 1)}});
        current = users_.recordCount() - 1;
      }
    } else if (result == browserBar.remove) {
      const std::string name = users_.userBuffer.name.str();
      // Recorded under who deleted, not under the lone user the delete may make current.
      const std::string deletedBy = users_.currentUser.name.str();
      if (users_.deleteUser(current)) {
        std::vector<AuditField> fields{{"name", name}, {"record", std::to_string(current)}};
        if (users_.packedByLastDelete() > 0) fields.push_back({"packed", std::to_string(users_.packedByLastDelete())});
        // A lone user left has the highest level now, and is the current user.
        if (users_.recordCount() == 2) fields.push_back({"raised", users_.currentUser.name.str()});
        audit_.recordAbout(deletedBy, AuditEvent::userDeleted, std::move(fields));
        current = 1;
        users_.showCurrentUserLine();
      }
    } else if (result == browserBar.leave || result == 0) {
      leaving = true;
    } else {
      const BrowseStep step = browseStep(result, current, users_.recordCount());
      current = step.record;
      if (step.message) messages_.showMessage(step.message);
    }
    if (result) lastChoice = result;
    // What the file holds is shown, also after a change that could not be written.
    users_.readUserRecord(current);
    showRecordScreen();
  }
  kit_.windows().closeWindow(recordWindow);
  closeBarWindows();
}

void UserMaintenance::recordChange(int record, const UserRecord& before, const UserRecord& after) {
  std::string changed;
  for (const std::string& name : changedUserFields(before, after)) changed += (changed.empty() ? "" : ",") + name;
  std::vector<AuditField> fields{{"name", after.name.str()}, {"record", std::to_string(record)}, {"changed", changed}};
  if (before.name.view() != after.name.view()) fields.push_back({"old-name", before.name.str()});
  if (before.accLevel != after.accLevel) {
    fields.push_back({"old-level", std::to_string(before.accLevel)});
    fields.push_back({"level", std::to_string(after.accLevel)});
  }
  audit_.record(AuditEvent::userChanged, std::move(fields));
}

void UserMaintenance::showRecordScreen() {
  Windows& windows = kit_.windows();
  windows.closeWindow(recordWindow);
  windows.defineWindow(recordWindow, recordWindow, recordLeft, recordTop, recordRight, recordBottom);
  windows.openWindow(recordWindow);
  const ColourSet& c = kit_.settings().colourSet(recordWindow);
  const std::uint8_t label = VideoKit::makeAttr(c.bodyFore, c.bodyBack);
  const std::uint8_t value = VideoKit::makeAttr(c.accentFore, c.bodyBack);
  VideoKit& video = kit_.video();
  int row = recordTop + 1;
  for (const char* line : labelLines) video.writeAt(recordLeft + labelColumn, row++, label, line);

  const UserRecord& r = users_.userBuffer;
  for (const RecordField& f : textFields) video.writeAt(recordLeft + f.column, recordTop + f.row, value, f.get(r));
  if (!r.passWord.empty()) {
    video.writeAt(recordLeft + passwordColumn, recordTop + passwordRow, value,
                  std::string(passwordWidth, TextFieldEditor::maskChar));
  }
  video.writeAt(recordLeft + levelColumn, recordTop + levelRow, value, padLeft(intToStr(r.accLevel), '0', 2));
}

void UserMaintenance::editRecord() {
  kit_.mainScreen().showHelpLine(helpline::editing);
  UserRecord& r = users_.userBuffer;
  do {
    for (const RecordField& f : textFields) {
      std::string text = f.get(r);
      fields_.editTextField(text, {.column = recordLeft + f.column,
                                   .row = recordTop + f.row,
                                   .window = recordWindow,
                                   .width = f.width,
                                   .caseMode = CaseMode::upper,
                                   .helpKey = f.helpKey});
      f.set(r, text == clearMark ? std::string_view{} : std::string_view{text});
    }
    // The stored password is never drawn: the field starts empty, and left
    // empty it keeps the password.
    std::string password;
    fields_.editTextField(password, {.column = recordLeft + passwordColumn,
                                     .row = recordTop + passwordRow,
                                     .window = recordWindow,
                                     .width = passwordWidth,
                                     .masked = true,
                                     .caseMode = CaseMode::upper,
                                     .helpKey = passwordHelpKey});
    if (password == clearMark) {
      r.passWord = "";
    } else if (!password.empty()) {
      r.passWord = password;
    }
    // A level is stored in a byte: a typed "-5" must not become 251, above every level there is.
    std::int16_t level = r.accLevel;
    numbers_.editIntegerField(level, {.column = recordLeft + levelColumn + levelWidth - 1,
                                      .row = recordTop + levelRow,
                                      .window = recordWindow,
                                      .width = levelWidth,
                                      .helpKey = levelHelpKey});
    r.accLevel = static_cast<std::uint8_t>(std::clamp<int>(level, 0, highestSecurityLevel));
    // A user above the anonymous one without a password could never log on.
  } while (!messages_.askYesNo(question::dataCorrect, "") ||
           (r.passWord.empty() && r.accLevel > anonymousLevel && !messages_.askYesNo(question::noPassword, "")));
  // Back to the bars.
  kit_.mainScreen().showHelpLine(helpline::escape);
}

}  // namespace qv
