#pragma once
#include <optional>
#include <string>

namespace qv {

// Who runs qvl --init, and on whose terminal: root's, through runuser, is the
// usual way to make a service account's data directory.
struct InitCaller {
  std::string account;  // the account that runs it
  unsigned accountId = 0;
  std::string loginShell;                 // that account's
  std::string home;                       // that account's home directory
  std::optional<unsigned> terminalOwner;  // of standard input's terminal, when it is one
  std::string workingDirectory;           // what a relative directory is taken from

  static InitCaller ofThisProcess();
};

// The line that tells how to start the menus on `directory` next,
// as a command that works from where the caller stands: plain qvl on one's
// own terminal; on root's, the account's own login when its shell is qvl on
// this home, else runuser; on another user's, sudo.
std::string nextStepAfterInit(const std::string& directory, const InitCaller& caller);

}  // namespace qv
