#include "users/logon.h"

#include <string>

#include "fields/text_field_editor.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "screen/window_numbers.h"
#include "session/shell_state.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

struct Texts {
  const char* passwordPrompt = "Enter Your PassWord> ";
  const char* accessCodePrompt = "Enter Access Code> ";
  const char* passwordHelp = "PAS01";
  const char* accessCodeHelp = "SEC01";
  // Why, in the audit record.
  const char* noPassword = "no password";
  const char* unknownPassword = "password not recognized";
  const char* levelTooLow = "level";
  const char* wrongAccessCode = "access code";
  const char* noLogon = "no logon";
  const char* option = "option";
};
constexpr Texts texts;

// Width of both the password and the access code field.
constexpr int secretWidth = 6;

}  // namespace

LogonControl::LogonControl(UserFile& users, TextFieldEditor& fields, ScreenKit& kit, const MenuTables& tables,
                           ShellState& state, std::function<void(int)> showMessage, AuditLog& audit)
    : users_(users),
      fields_(fields),
      kit_(kit),
      tables_(tables),
      state_(state),
      showMessage_(std::move(showMessage)),
      audit_(audit) {}

bool LogonControl::securityOn() const { return kit_.settings().switchOn(setting::securitySwitch); }

// What was refused comes first, then why.
void LogonControl::recordRefusal(std::vector<AuditField> what, std::string_view reason,
                                 std::vector<AuditField> details) {
  what.push_back({"reason", std::string(reason)});
  for (AuditField& field : details) what.push_back(std::move(field));
  audit_.record(AuditEvent::accessRefused, std::move(what));
}

void LogonControl::recordLevelTooLow(std::vector<AuditField> what, int requiredLevel) {
  recordRefusal(std::move(what), texts.levelTooLow,
                {{"required", std::to_string(requiredLevel)}, {"level", std::to_string(users_.currentUser.accLevel)}});
}

std::vector<AuditField> LogonControl::optionRefused() const {
  return {{"what", texts.option},
          {"text", tables_.option(state_.location.box, state_.location.option).optionText.str()}};
}

void LogonControl::logon() {
  Windows& windows = kit_.windows();
  kit_.mainScreen().showHelpLine(helpline::field);
  users_.openUserFile();

  windows.defineWindow(window::dataEntry, window::dataEntry, 16, 17, 66, 20);
  windows.openWindow(window::dataEntry);
  const ColourSet& c = kit_.settings().colourSet(window::dataEntry);
  kit_.video().writeAt(25, 18, VideoKit::makeAttr(c.bodyFore, c.bodyBack), texts.passwordPrompt);

  std::string entry;
  fields_.editTextField(entry, {.column = 46,
                                .row = 18,
                                .window = window::dataEntry,
                                .width = secretWidth,
                                .masked = true,
                                .caseMode = CaseMode::upper,
                                .helpKey = texts.passwordHelp});
  kit_.mainScreen().showHelpLine(helpline::menu);
  // Checked against the users as they are now, another session's change included.
  if (users_.isOpen()) users_.reopenUserFile();

  // A failed logon is recorded under the user it logs off.
  if (entry.empty()) {
    audit_.record(AuditEvent::logonFailed, {{"reason", texts.noPassword}});
    users_.resetCurrentUser(true);
    windows.closeWindow(window::dataEntry);
    showMessage_(message::passwordNotRecognized);
  } else {
    bool found = false;
    const int count = users_.recordCount();
    for (int i = 1; i < count && !found; ++i) {
      users_.clearUserBuffer();
      users_.readUserRecord(i);
      found = users_.userBuffer.passWord == entry;
    }
    if (found) {
      state_.loggedOn = true;
      users_.writeUserRecord(0);
      users_.takeCurrentUser();
      audit_.record(AuditEvent::logon, {{"level", std::to_string(users_.currentUser.accLevel)}});
    } else {
      audit_.record(AuditEvent::logonFailed, {{"reason", texts.unknownPassword}});
      users_.resetCurrentUser(true);
      windows.closeWindow(window::codeEntry);
      windows.closeWindow(window::dataEntry);
      showMessage_(message::passwordNotRecognized);
    }
  }
  users_.showCurrentUserLine();
  if (users_.closeUserFile()) windows.closeWindow(window::dataEntry);
}

void LogonControl::recordOptionWithoutLogon() { recordRefusal(optionRefused(), texts.noLogon); }

bool LogonControl::closeBoxList() {
  const int box = state_.location.box;
  if (box < 1 || box > boxesPerPage || tables_.box(box).shownOptions() == 0) return false;
  kit_.windows().closeWindow(tables_.box(box).listWindow);
  return true;
}

void LogonControl::logonFromNavigator() {
  const bool listClosed = closeBoxList();
  logon();
  if (navigator_) navigator_->drawMenuPage();
  if (listClosed && navigator_) navigator_->openBoxList();
}

// The logon's window goes even when the user file could not be closed.
void LogonControl::overMenus(void (LogonControl::*logonOrOff)()) {
  const bool listClosed = closeBoxList();
  (this->*logonOrOff)();
  kit_.windows().closeWindow(window::dataEntry);
  if (listClosed && navigator_) navigator_->redrawMenu();
}

void LogonControl::logOff() {
  audit_.record(AuditEvent::logOff);
  users_.openUserFile();
  users_.resetCurrentUser(true);
  users_.closeUserFile();
}

bool LogonControl::checkFunctionAccess(std::string_view what, std::optional<int> requiredLevel) {
  if (!securityOn()) return true;
  if (!state_.loggedOn) logonFromNavigator();
  if (!state_.loggedOn) {
    recordRefusal({{"what", std::string(what)}}, texts.noLogon);
    return false;
  }
  if (requiredLevel && users_.currentUser.accLevel < *requiredLevel) {
    recordLevelTooLow({{"what", std::string(what)}}, *requiredLevel);
    state_.runAllowed = false;
    kit_.windows().closeWindow(window::codeEntry);
    showMessage_(message::notAuthorized);
    return false;
  }
  return true;
}

bool LogonControl::checkOptionAccess() {
  Windows& windows = kit_.windows();
  state_.runAllowed = true;
  if (securityOn() && !state_.loggedOn) {
    logonFromNavigator();
    if (!state_.loggedOn) {
      recordOptionWithoutLogon();
      state_.runAllowed = false;
      windows.closeWindow(window::codeEntry);
      return false;
    }
  }
  // The option is read after the logon, which may have redrawn the page.
  const MenuOption& option = tables_.option(state_.location.box, state_.location.option);
  if (option.securityLevel > users_.currentUser.accLevel) {
    recordLevelTooLow(optionRefused(), option.securityLevel);
    state_.runAllowed = false;
    windows.closeWindow(window::codeEntry);
    showMessage_(message::notAuthorized);
    return false;
  }
  if (!option.hasAccessCode()) return true;

  windows.defineWindow(window::codeEntry, window::codeEntry, 19, 16, 61, 19);
  windows.openWindow(window::codeEntry);
  kit_.mainScreen().showHelpLine(helpline::field);
  const WindowDef& w = windows.windowDef(window::codeEntry);
  const ColourSet& c = kit_.settings().colourSet(window::codeEntry);
  const std::uint8_t body = VideoKit::makeAttr(c.bodyFore, c.bodyBack);
  kit_.video().writeAt(w.left + 8, w.top + 1, body, texts.accessCodePrompt);

  std::string code;
  fields_.editTextField(code, {.column = w.left + 27,
                               .row = w.top + 1,
                               .window = window::codeEntry,
                               .width = secretWidth,
                               .masked = true,
                               .caseMode = CaseMode::upper,
                               .helpKey = texts.accessCodeHelp});
  kit_.mainScreen().showHelpLine(helpline::menu);
  // Nothing of the typed code stays on the screen, not even its length.
  kit_.video().writeAt(w.left + 3, w.top + 1, body, std::string(static_cast<std::size_t>(w.right - w.left - 7), ' '));

  const bool matches = option.accessCode == code;
  state_.runAllowed = matches;
  windows.closeWindow(window::codeEntry);
  if (!matches) {
    recordRefusal(optionRefused(), texts.wrongAccessCode);
    showMessage_(message::invalidAccessCode);
  }
  return matches;
}

}  // namespace qv
