/*
 * Looks at who owns a data directory and the files the system acts on in it, and who may write
 * them, and answers with a message for the first problem it meets, or nothing. The check without a
 * list reads the names itself and hands them to the one with a list, which judges the directory
 * first and then its entries in name order.
 */
#include "platform/data_directory_check.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/accounts.h"
#include "platform/cp437.h"

namespace qv {

namespace {

// Pieces joined around a uid, mode, account or path. A bracket opened in one piece is closed by
// the next, so they must be changed in pairs.
struct Texts {
  std::string_view writable = " may be written by the group or others (mode ";
  std::string_view fixWritable = "); refused. Mend it with: chmod go-w ";
  std::string_view otherOwner = " belongs to another user (uid ";
  std::string_view fixOwner = "), not to you or root; refused. Mend it with: chown ";
  std::string_view orRemove = ", or remove it";
  std::string_view runAsOwner = "), not to you or root; refused. Run qvl as its owner: runuser -u ";
  std::string_view runAsOwnerEnd = " -- qvl ...";
  std::string_view link = " (a link to ";
  std::string_view cannotRead = "cannot read the data directory ";
};
constexpr Texts texts;

// The files the system reads and acts on.
bool isSystemFile(std::string_view name) {
  // Capitals make the test blind to case: "qvmain.dat" and "menu.lst" both count, while a bare
  // ".lst" is too short.
  const std::string up = upperCase(name);
  return up.starts_with("QV") || (up.size() > 4 && up.ends_with(".LST"));
}

// Four digits, from shift 9 down to 0: mode 0775 gives "0775".
std::string octal(unsigned mode) {
  std::string out;
  for (int shift = 9; shift >= 0; shift -= 3) out.push_back(static_cast<char>('0' + ((mode >> shift) & 7)));
  return out;
}

// A path as the shell takes it whole, for a command the message shows.
std::string singleQuoted(std::string_view text) {
  std::string out = "'";
  // A quote inside ends the quoted text, adds an escaped quote and opens it again: a'b becomes
  // 'a'\''b'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// `shown` names the entry in the message; `st` is what it is (or leads to).
std::optional<std::string> problemOf(const std::string& shown, const std::string& path, const struct stat& st,
                                     unsigned owner, bool removable) {
  // Only one problem is told at a time, and a foreign owner comes before a loose mode.
  if (st.st_uid != owner && st.st_uid != 0) {
    return shown + std::string(texts.otherOwner) + std::to_string(st.st_uid) + std::string(texts.fixOwner) +
           accountName(owner) + " " + singleQuoted(path) + (removable ? std::string(texts.orRemove) : std::string());
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    // The mask drops the file type bits, so 0100664 is shown as 0664.
    return shown + std::string(texts.writable) + octal(st.st_mode & 07777) + std::string(texts.fixWritable) +
           singleQuoted(path);
  }
  return std::nullopt;
}

}  // namespace

// An empty `wanted` takes every name. No value means the directory could not be opened, which is
// not the same as an empty list.
std::optional<std::vector<std::string>> directoryNames(const std::string& directory,
                                                       const std::function<bool(std::string_view)>& wanted) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The name is copied here because the next readdir may overwrite the entry it points into.
    if (name != "." && name != ".." && (!wanted || wanted(name))) names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

bool isCheckedName(std::string_view name) { return isSystemFile(name); }

std::optional<std::string> checkDataDirectory(const std::string& directory, unsigned owner) {
  if (std::optional<std::vector<std::string>> names = directoryNames(directory, isCheckedName)) {
    return checkDataDirectory(directory, owner, *names);
  }
  // The names could not be read. The directory's own owner or mode is the more useful answer, so
  // it is tried with an empty list before the plain message.
  if (std::optional<std::string> problem = checkDataDirectory(directory, owner, {})) return problem;
  return std::string(texts.cannotRead) + directory;
}

std::optional<std::string> checkDataDirectory(const std::string& directory, unsigned owner,
                                              const std::vector<std::string>& listed) {
  struct stat st;
  if (::stat(directory.c_str(), &st) != 0) return std::string(texts.cannotRead) + directory;
  // Root on an account's data directory: giving it to root would lock the
  // account out of its own menus, so the remedy is to run as the account.
  if (owner == 0 && st.st_uid != 0) {
    return directory + std::string(texts.otherOwner) + std::to_string(st.st_uid) + std::string(texts.runAsOwner) +
           accountName(st.st_uid) + std::string(texts.runAsOwnerEnd);
  }
  if (auto problem = problemOf(directory, directory, st, owner, false)) return problem;

  std::vector<std::string> names;
  for (const std::string& name : listed) {
    // The caller's list may hold other names as well, so it is filtered here again.
    if (isSystemFile(name)) names.push_back(name);
  }
  // readdir promises no order; sorting makes the same directory give the same first problem each
  // time.
  std::sort(names.begin(), names.end());

  for (const std::string& name : names) {
    const std::string path = directory + "/" + name;
    // lstat looks at a link itself, not its target. An entry gone since the listing is passed
    // over.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      // The link itself must be ours; what it leads to must be safe as well.
      if (st.st_uid != owner && st.st_uid != 0) return problemOf(path, path, st, owner, true);
      struct stat target;
      char resolved[4096];
      ssize_t n = ::readlink(path.c_str(), resolved, sizeof resolved - 1);
      // readlink puts no zero at the end, so its count is kept for the text below. A link that
      // leads nowhere, or to something other than a regular file, is passed over.
      if (n <= 0 || ::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) continue;
      std::string shown = path + std::string(texts.link) + std::string(resolved, static_cast<std::size_t>(n)) + ")";
      if (auto problem = problemOf(shown, path, target, owner, true)) return problem;
    } else if (S_ISREG(st.st_mode)) {
      if (auto problem = problemOf(path, path, st, owner, true)) return problem;
    }
  }
  return std::nullopt;
}

}  // namespace qv
