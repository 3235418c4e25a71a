/*
 * Works out the command to show once a data directory has been made. One function collects the
 * facts about the calling account and its terminal; the other turns them into text from its
 * arguments alone, without asking the system. Paths and account names that go into a command are
 * quoted for the shell first.
 */
#include "launcher/init_next_step.h"

#include <string_view>

#include "platform/accounts.h"

namespace qv {

namespace {

struct Texts {
  std::string_view startWith = "Start the menus with: ";
  std::string_view startAs = "Start the menus as ";
  std::string_view with = " with: ";
  std::string_view qvl = "qvl -d ";
  std::string_view su = "su - ";
  std::string_view suNote = " (its login shell is qvl), or by logging in as ";
  std::string_view suNoteEnd = " over SSH";
  std::string_view runuser = "runuser -u ";
  std::string_view runuserTail = " -- qvl -d ";
  std::string_view sudo = "sudo -u ";
};
constexpr Texts texts;

// As the shell reads it back: bare when nothing in it is special.
std::string quoted(const std::string& word) {
  // An empty word is not plain: left bare it would vanish from the command, so it becomes ''.
  bool plain = !word.empty();
  for (char c : word) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
    plain = plain && safe;
  }
  if (plain) return word;
  std::string out = "'";
  // Nothing but the quote itself is special inside single quotes, so it closes them, stands
  // escaped and opens them again: it's becomes 'it'\''s'.
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool isQvl(const std::string& shell) {
  const std::size_t slash = shell.rfind('/');
  return shell.substr(slash == std::string::npos ? 0 : slash + 1) == "qvl";
}

// "/srv/qv//" becomes "/srv/qv", while "/" alone keeps its slash.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

InitCaller InitCaller::ofThisProcess() {
  InitCaller caller;
  const Account account = thisAccount();
  caller.account = account.name;
  caller.accountId = account.id;
  caller.loginShell = account.shell;
  caller.home = account.home;
  caller.workingDirectory = qv::workingDirectory();
  caller.terminalOwner = standardInputTerminalOwner();
  return caller;
}

// `given` must not be empty, because its first character is read.
std::string nextStepAfterInit(const std::string& given, const InitCaller& caller) {
  // Another account's command may start elsewhere.
  const std::string directory =
      given.front() == '/' || caller.workingDirectory.empty() ? given : caller.workingDirectory + "/" + given;
  const std::string plain = std::string(texts.qvl) + quoted(directory);
  // With no terminal, or the account's own, the path can stay as it was typed.
  if (!caller.terminalOwner || *caller.terminalOwner == caller.accountId) {
    return std::string(texts.startWith) + std::string(texts.qvl) + quoted(given);
  }
  // Our files are the account's: the menus start as the account, or are refused.
  const std::string as = std::string(texts.startAs) + caller.account + std::string(texts.with);
  const std::string name = quoted(caller.account);
  // Owner 0 is root, which can change accounts by su or runuser; others get sudo.
  if (*caller.terminalOwner != 0) return as + std::string(texts.sudo) + name + " " + plain;
  // su passes no -d, so it fits only when the login starts qvl in this very directory.
  if (isQvl(caller.loginShell) && withoutTrailingSlash(caller.home) == withoutTrailingSlash(directory)) {
    return as + std::string(texts.su) + name + std::string(texts.suNote) + name + std::string(texts.suNoteEnd);
  }
  return as + std::string(texts.runuser) + name + std::string(texts.runuserTail) + quoted(directory);
}

}  // namespace qv
