#pragma once
#include <ostream>
#include <string>

#include "launcher/launch_options.h"
#include "platform/audit_log.h"

namespace qv {

// qvl --passwd DIR NAME: sets the password of the user NAME in DIR's QV.USR
// from outside the menus, for an administrator who has lost theirs. The
// directory is checked as qvl checks it at start-up, so only its owner (or
// root, for a directory of root's) can do it. NAME is matched as the system
// keeps names, in upper case. The password obeys the rules of --init and
// comes from the same places (the terminal, asked twice; a file; generated).
// It may not be another user's: the password alone names a user at logon.
// The file is changed under the shared-files lock, which another session may
// hold for a moment (we wait), and written as user maintenance writes it.
class PasswordChange {
 public:
  PasswordChange(std::ostream& out, std::ostream& errors, AuditLog& audit);

  // `terminal` is where the password is asked (a file descriptor, -1 for
  // none). Returns the exit status: 0 when the password was set, 1 otherwise.
  int run(const LaunchOptions& options, int terminal);

 private:
  int fail(const std::string& message);

  std::ostream& out_;
  std::ostream& errors_;
  AuditLog& audit_;
};

}  // namespace qv
