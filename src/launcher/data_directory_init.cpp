#include "launcher/data_directory_init.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "launcher/admin_password.h"
#include "users/user_record.h"

namespace qv {

namespace {

struct Texts {
  std::string_view prefix = "qvl: ";
  std::string_view administrator = "ADMINISTRATOR";
  std::string_view userFileName = "QV.USR";
  std::string_view notADirectory = " exists and is not a directory";
  std::string_view holdsUserFile = " already holds QV.USR; --init does not overwrite it";
  std::string_view notEmpty = " is not empty; --init makes a new data directory only";
  std::string_view noParent = " does not exist";
  std::string_view cannotCreate = "cannot create ";
  std::string_view cannotRead = "cannot read ";
  std::string_view noSuppliedFiles =
      "cannot find the supplied data files (data/ beside qvl, ../data, ../share/quorvantellis); set QV_DATA";
  std::string_view suppliedMissing = "QV_DATA names no directory: ";
  std::string_view generated = "Password of ADMINISTRATOR (shown only this once): ";
  std::string_view ready = "Data directory ready: ";
  std::string_view copied = " supplied files copied.\n";
  std::string_view plainText =
      "QV.USR keeps its passwords as plain text (the system compares them as stored);\n"
      "it is created with mode 0600, readable by you alone. Keep it so.\n";
  std::string_view startWith = "Start the menus with: qvl -d ";
};
constexpr Texts texts;

constexpr unsigned directoryMode = 0700;
constexpr unsigned suppliedFileMode = 0644;
constexpr unsigned userFileMode = 0600;

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentOf(const std::string& path) {
  std::string::size_type end = path.find_last_not_of('/');
  if (end == std::string::npos) return "/";
  std::string::size_type slash = path.rfind('/', end);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
           return up(x) == up(y);
         });
}

// The names in a directory, without "." and "..".
bool listDirectory(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return false;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return true;
}

bool readWhole(const std::string& path, std::string& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::string initialUserFile(const std::string& password) {
  UserRecord slot = UserRecord::anonymous();
  UserRecord admin = UserRecord::cleared();
  admin.Name = texts.administrator;
  admin.PassWord = password;
  admin.AccLevel = static_cast<std::uint8_t>(highestSecurityLevel);
  admin.Deleted = 0;
  std::string bytes(2 * sizeof(UserRecord), '\0');
  std::memcpy(bytes.data(), &slot, sizeof slot);
  std::memcpy(bytes.data() + sizeof slot, &admin, sizeof admin);
  return bytes;
}

std::string findSuppliedFiles(const LauncherEnvironment& env) {
  if (env.variable) {
    if (std::optional<std::string> data = env.variable("QV_DATA")) return isDirectory(*data) ? *data : std::string();
  }
  for (const char* candidate : {"/data", "/../data", "/../share/quorvantellis"}) {
    std::string path = env.executableDirectory + candidate;
    if (isDirectory(path)) return path;
  }
  return {};
}

DataDirectoryInit::DataDirectoryInit(const LauncherEnvironment& env, std::ostream& out, std::ostream& errors)
    : env_(env), out_(out), errors_(errors) {}

bool DataDirectoryInit::fail(const std::string& message) {
  errors_ << texts.prefix << message << "\n";
  return false;
}

int DataDirectoryInit::run(const LaunchOptions& options, int terminal) {
  written_.clear();
  const std::string& directory = options.initDirectory;
  std::string supplied = findSuppliedFiles(env_);
  if (supplied.empty()) {
    std::optional<std::string> named = env_.variable ? env_.variable("QV_DATA") : std::nullopt;
    fail(named ? std::string(texts.suppliedMissing) + *named : std::string(texts.noSuppliedFiles));
    return 1;
  }
  // Check the directory before asking anything, and ask before making anything.
  if (isDirectory(directory)) {
    std::vector<std::string> names;
    if (!listDirectory(directory, names)) {
      fail(std::string(texts.cannotRead) + directory);
      return 1;
    }
    for (const std::string& name : names) {
      if (sameName(name, texts.userFileName)) {
        fail(directory + std::string(texts.holdsUserFile));
        return 1;
      }
    }
    if (!names.empty()) {
      fail(directory + std::string(texts.notEmpty));
      return 1;
    }
  } else if (::access(directory.c_str(), F_OK) == 0) {
    fail(directory + std::string(texts.notADirectory));
    return 1;
  } else if (std::string parent = parentOf(directory); !isDirectory(parent)) {
    fail(std::string(texts.cannotCreate) + directory + ": " + parent + std::string(texts.noParent));
    return 1;
  }
  std::string password;
  if (!obtainPassword(options, terminal, password)) return 1;

  bool created = false;
  if (!prepareDirectory(directory, created) || !copySuppliedFiles(supplied, directory) ||
      !writeNewFile(directory + "/" + std::string(texts.userFileName), initialUserFile(password), userFileMode)) {
    undo(directory, created);
    return 1;
  }
  if (options.passwordSource == PasswordSource::generated) out_ << texts.generated << password << "\n";
  out_ << texts.ready << directory << "\n"
       << written_.size() - 1 << texts.copied << texts.plainText << texts.startWith << directory << "\n";
  return 0;
}

bool DataDirectoryInit::obtainPassword(const LaunchOptions& options, int terminal, std::string& password) {
  std::string problem;
  bool ok = false;
  switch (options.passwordSource) {
    case PasswordSource::file:
      ok = readPasswordFile(options.passwordFile, password, problem);
      break;
    case PasswordSource::generated:
      ok = generatePassword(password, problem);
      break;
    case PasswordSource::terminal:
      ok = askPassword(terminal, password, problem);
      break;
  }
  return ok || fail(problem);
}

bool DataDirectoryInit::prepareDirectory(const std::string& directory, bool& created) {
  created = false;
  if (isDirectory(directory)) return true;
  if (::mkdir(directory.c_str(), directoryMode) != 0) {
    return fail(std::string(texts.cannotCreate) + directory + ": " + std::strerror(errno));
  }
  created = true;
  return true;
}

bool DataDirectoryInit::copySuppliedFiles(const std::string& from, const std::string& to) {
  std::vector<std::string> names;
  if (!listDirectory(from, names)) return fail(std::string(texts.cannotRead) + from);
  for (const std::string& name : names) {
    // Our own user file is written below; hidden files are not the system's.
    if (name[0] == '.' || sameName(name, texts.userFileName)) continue;
    const std::string source = from + "/" + name;
    struct stat st;
    if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string bytes;
    if (!readWhole(source, bytes)) return fail(std::string(texts.cannotRead) + source + ": " + std::strerror(errno));
    if (!writeNewFile(to + "/" + name, bytes, suppliedFileMode)) return false;
  }
  return true;
}

bool DataDirectoryInit::writeNewFile(const std::string& path, const std::string& bytes, unsigned mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return fail(std::string(texts.cannotCreate) + path + ": " + std::strerror(errno));
  written_.push_back(path);
  // Exactly 0600 for the user file, whatever the umask says.
  bool ok = mode != userFileMode || ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (ok) ok = ::fsync(fd) == 0;
  int savedErrno = errno;
  if (::close(fd) != 0) ok = false;
  if (!ok) return fail(std::string(texts.cannotCreate) + path + ": " + std::strerror(savedErrno));
  return true;
}

void DataDirectoryInit::undo(const std::string& directory, bool created) {
  for (const std::string& path : written_) ::unlink(path.c_str());
  written_.clear();
  if (created) ::rmdir(directory.c_str());
}

}  // namespace qv
