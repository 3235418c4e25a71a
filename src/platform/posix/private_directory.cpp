#include "platform/posix/private_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace qv {

std::optional<std::string> privateDirectoryProblem(const std::string& path) {
  if (path.empty() || path.front() != '/') return path + " is not an absolute path";
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return path + " does not exist";
  if (!S_ISDIR(st.st_mode)) return path + " is not a directory";
  if (st.st_uid != ::geteuid()) return path + " belongs to another user";
  if ((st.st_mode & 077) != 0) return path + " is open to the group or others";

  std::string parent = path.substr(0, path.find_last_of('/'));
  if (parent.empty()) parent = "/";
  if (::stat(parent.c_str(), &st) != 0) return parent + " cannot be read";
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return parent + " belongs to another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return parent + " may be written by the group or others";
  return std::nullopt;
}

std::string sessionNameOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::size_t prefix = std::strlen(sessionDirectoryPrefix);
  return name.compare(0, prefix, sessionDirectoryPrefix) == 0 ? name.substr(prefix) : name;
}

}  // namespace qv
