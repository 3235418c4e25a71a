#pragma once
#include <optional>
#include <string>

namespace qv {

// The host's account that runs this process (its effective user), and what
// the process knows of where it stands.
struct Account {
  std::string name;  // its number when the account has no name
  unsigned id = 0;   // 0 is the host's administrator (root)
  std::string home;
  std::string shell;  // its login shell
};

Account thisAccount();
unsigned thisAccountId();
// The name of the account `id`, or its number when it has none.
std::string accountName(unsigned id);

// Empty when it cannot be told.
std::string workingDirectory();
// The account that owns standard input's terminal, when it is one.
std::optional<unsigned> standardInputTerminalOwner();
// The directory that holds the running program.
std::string executableDirectory();
// The name of the process that started us ("sshd", "bash", ...); empty when unknown.
std::string parentProgramName();

}  // namespace qv
