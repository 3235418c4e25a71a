/*
 * Tells who the process runs as, where it stands and what started it, from the password database,
 * its descriptors and /proc. A lookup that fails gives a substitute (the id in digits, an empty
 * string, no value or ".") instead of an error.
 */
#include "platform/accounts.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace qv {

Account thisAccount() {
  Account account;
  account.id = thisAccountId();
  // The entry lies in storage that a later getpwuid may overwrite, so its fields are copied out at
  // once.
  if (const passwd* entry = ::getpwuid(account.id); entry != nullptr) {
    account.name = entry->pw_name;
    account.shell = entry->pw_shell != nullptr ? entry->pw_shell : "";
    account.home = entry->pw_dir != nullptr ? entry->pw_dir : "";
  } else {
    account.name = std::to_string(account.id);
  }
  return account;
}

unsigned thisAccountId() { return ::geteuid(); }

std::string accountName(unsigned id) {
  if (const passwd* entry = ::getpwuid(static_cast<uid_t>(id))) return entry->pw_name;
  return std::to_string(id);
}

std::string workingDirectory() {
  char path[4096];
  return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}

std::optional<unsigned> standardInputTerminalOwner() {
  struct stat st;
  if (::isatty(STDIN_FILENO) && ::fstat(STDIN_FILENO, &st) == 0) return st.st_uid;
  return std::nullopt;
}

std::string executableDirectory() {
  char path[4096];
  // readlink adds no NUL; only n tells where the path ends.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, static_cast<std::size_t>(n));
  std::string::size_type slash = exe.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // /opt/qv/qvl gives /opt/qv; /qvl gives "/", as cutting at slash 0 would leave nothing.
  return slash == 0 ? "/" : exe.substr(0, slash);
}

// Read without a stream: qvl makes none (ErrorOutput says why).
std::string parentProgramName() {
  const int fd = ::open(("/proc/" + std::to_string(::getppid()) + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char name[64];
  const ssize_t n = ::read(fd, name, sizeof name);
  ::close(fd);
  if (n <= 0) return {};
  std::string_view text(name, static_cast<std::size_t>(n));
  // The kernel ends the name with a newline, which is cut off here.
  return std::string(text.substr(0, text.find('\n')));
}

}  // namespace qv
