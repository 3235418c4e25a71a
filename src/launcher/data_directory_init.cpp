/*
 * Builds a new data directory from the supplied files, with a user file holding the administrator.
 * run first checks source and target, then gets the password, and only after that touches the
 * target: it writes a mark, the copied files, a first menu page unless the demonstration menus are
 * wanted, and QV.USR last, then removes the mark. Files made on the way are noted in written_,
 * which undo uses to clear up after a failure. After a kill no undo runs; the mark then lets the
 * next run recognise the remains through leftByInit and start over.
 */
#include "launcher/data_directory_init.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "launcher/admin_password.h"
#include "launcher/init_next_step.h"
#include "menu/menu_description.h"
#include "platform/cp437.h"
#include "platform/data_directory_check.h"
#include "platform/host_files.h"
#include "platform/host_machine.h"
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
  std::string_view otherOwner = " belongs to another user; --init makes a data directory of yours only";
  std::string_view noDemo = "the supplied files hold no demonstration menus (";
  std::string_view noDemoEnd = " has no QV01.BOD)";
  std::string_view cannotWriteMenus = "cannot write the first menu page into ";
  std::string_view generated = "Password of ADMINISTRATOR (shown only this once): ";
  std::string_view ready = "Data directory ready: ";
  std::string_view copied = " supplied files copied, ";
  std::string_view firstPage = "with a first menu page to lay out your own menus on.\n";
  std::string_view demoMenus = "with the demonstration menus.\n";
  std::string_view plainText =
      "QV.USR keeps its passwords as plain text (the system compares them as stored);\n"
      "it is created with mode 0600, readable by you alone. Keep it so.\n";
  std::string_view takenUp = "Taking up again what an interrupted --init left in ";
  std::string_view markText = "qvl --init is making this data directory; run it again if it was cut short\n";
};
constexpr Texts texts;

// The first page of a new data directory: a welcome, and a way out that needs
// no level, since the supplied settings keep leaving with Esc for administrators.
constexpr std::string_view firstPageDescription = R"(
[page 1 1]
title  = Welcome to QUORVANTELLIS
button = Start

[box 1 1 1]
pad = Session

[option 1 1 1 1]
text    = Log out
info    = Ends this session
command = [E] Logged out.
)";
constexpr unsigned suppliedFileMode = 0644;
constexpr unsigned userFileMode = 0600;
// Each file is written under this name first, then put in its place.
constexpr const char* initCopyName = "QVINIT.$$F";

// Works on the text alone and ignores slashes at the end: "/srv/qv/" gives "/srv", "/qv" gives
// "/", and a bare "qv" gives ".".
std::string parentOf(const std::string& path) {
  std::string::size_type end = path.find_last_not_of('/');
  if (end == std::string::npos) return "/";
  std::string::size_type slash = path.rfind('/', end);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The names in a directory, without "." and "..", in order.
bool listDirectory(const std::string& path, std::vector<std::string>& names) {
  // A failed listing leaves `names` empty and returns false, so a caller that ignores the result
  // sees an empty directory. Sorting makes the order independent of the file system.
  std::optional<std::vector<std::string>> listed = directoryNames(path);
  names = listed ? std::move(*listed) : std::vector<std::string>();
  std::sort(names.begin(), names.end());
  return listed.has_value();
}

// QVnn.BOD, QVnnp.POD, QVnnp.MOD: menus, which --init copies only with --demo.
bool isMenuDataFile(std::string_view name) {
  // Wants "QV", at least one digit and one of the three extensions, in either case. "QV1.BOD" is
  // the shortest match, hence 7; "QV.USR" fails because its dot stands at 2. The number of digits
  // is not limited.
  if (name.size() < 7 || !sameWithoutCase(name.substr(0, 2), "QV")) return false;
  std::string_view::size_type dot = name.find('.');
  if (dot == std::string_view::npos || dot < 3) return false;
  for (char c : name.substr(2, dot - 2)) {
    if (c < '0' || c > '9') return false;
  }
  std::string_view ext = name.substr(dot);
  return sameWithoutCase(ext, ".BOD") || sameWithoutCase(ext, ".POD") || sameWithoutCase(ext, ".MOD");
}

bool readWhole(const std::string& path, std::string& bytes, std::string& error) {
  int fd = openToRead(path, error);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[65536];
  long n;
  while ((n = readSome(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  // Taken before the descriptor is closed, since closing may change errno. After a read error
  // `bytes` may hold part of the file, so callers must go by the result.
  if (n < 0) error = std::strerror(errno);
  closeDescriptor(fd);
  return n == 0;
}

}  // namespace

// The file is two raw UserRecord images: slot 0 is the anonymous record and slot 1 the
// administrator. Their bytes are the memory layout of the struct, so a change to UserRecord
// changes the file. `password` is stored as given and must already be in the form acceptPassword
// produces.
std::string initialUserFile(const std::string& password) {
  UserRecord slot = UserRecord::anonymous();
  UserRecord admin = UserRecord::cleared();
  admin.name = texts.administrator;
  admin.passWord = password;
  admin.accLevel = static_cast<std::uint8_t>(highestSecurityLevel);
  admin.deleted = 0;
  std::string bytes(2 * sizeof(UserRecord), '\0');
  std::memcpy(bytes.data(), &slot, sizeof slot);
  std::memcpy(bytes.data() + sizeof slot, &admin, sizeof admin);
  return bytes;
}

std::string findSuppliedFiles(const LauncherEnvironment& env) {
  if (env.variable) {
    // A QV_DATA that is set decides alone. If it names no directory the result is empty, without a
    // fallback to the places below, and run then reports the bad setting instead of a general
    // failure to find the files.
    if (std::optional<std::string> data = env.variable("QV_DATA")) return isDirectory(*data) ? *data : std::string();
  }
  // The first one that exists wins: with the program in /opt/qv/bin these are /opt/qv/bin/data,
  // /opt/qv/data and /opt/qv/share/quorvantellis.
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
  // Always false, so that a failing step can report and return in one statement.
  return false;
}

int DataDirectoryInit::run(const LaunchOptions& options, int terminal) {
  // Entries of an earlier run on this object must go, or a failure now would make undo delete that
  // run's finished files.
  written_.clear();
  const std::string& directory = options.initDirectory;
  std::string supplied = findSuppliedFiles(env_);
  if (supplied.empty()) {
    std::optional<std::string> named = env_.variable ? env_.variable("QV_DATA") : std::nullopt;
    fail(named ? std::string(texts.suppliedMissing) + *named : std::string(texts.noSuppliedFiles));
    return 1;
  }
  // Check the directory before asking anything, and ask before making anything.
  bool resume = false;
  // Found out now, because copySuppliedFiles would simply copy no menus and still succeed. A
  // directory that cannot be listed gives no names and ends in the same message.
  if (options.demo) {
    std::vector<std::string> names;
    listDirectory(supplied, names);
    if (std::none_of(names.begin(), names.end(), [](const std::string& n) { return sameWithoutCase(n, "QV01.BOD"); })) {
      fail(std::string(texts.noDemo) + supplied + std::string(texts.noDemoEnd));
      return 1;
    }
  }
  if (isDirectory(directory)) {
    std::vector<std::string> names;
    if (!listDirectory(directory, names)) {
      fail(std::string(texts.cannotRead) + directory);
      return 1;
    }
    for (const std::string& name : names) {
      // QV.USR is the last file written, so where it stands the directory is complete or in use,
      // even if a kill left the mark beside it. It must be tested before leftByInit gets a chance
      // to offer the directory for clearing.
      if (sameWithoutCase(name, texts.userFileName)) {
        fail(directory + std::string(texts.holdsUserFile));
        return 1;
      }
    }
    // Files are tolerated only when leftByInit can account for each of them, since a resumed run
    // deletes them.
    if (!names.empty() && !leftByInit(directory, names, supplied)) {
      fail(directory + std::string(texts.notEmpty));
      return 1;
    }
    resume = !names.empty();
  } else if (pathExists(directory)) {
    fail(directory + std::string(texts.notADirectory));
    return 1;
  } else if (std::string parent = parentOf(directory); !isDirectory(parent)) {
    // Only the last part of the path is created, so a mistyped parent is reported instead of made.
    fail(std::string(texts.cannotCreate) + directory + ": " + parent + std::string(texts.noParent));
    return 1;
  }
  std::string password;
  std::string problem;
  if (!obtainPassword(options, terminal, texts.administrator, password, problem)) {
    fail(problem);
    return 1;
  }

  bool created = false;
  int copied = 0;
  if (resume) {
    // Made again from the start: what was left may be from another --demo choice.
    out_ << texts.takenUp << directory << "\n";
    std::vector<std::string> names;
    listDirectory(directory, names);
    for (const std::string& name : names) {
      // The mark outlives the other files: if this run is killed during the clearing, the next one
      // still recognises the directory.
      if (!sameWithoutCase(name, initMarkName)) removeFile(directory + "/" + name);
    }
  }
  // The steps run from left to right and stop at the first that fails. The mark has to precede the
  // copies, or a kill among them would leave a directory that the next run refuses as not empty. A
  // kill before the mark leaves an empty directory, which is accepted anyway. QV.USR has to come
  // last, since its presence makes later runs refuse the directory.
  if (!prepareDirectory(directory, created) || !writeMark(directory) ||
      !copySuppliedFiles(supplied, directory, options.demo, copied) || (!options.demo && !writeFirstPage(directory)) ||
      !writeNewFile(directory + "/" + std::string(texts.userFileName), initialUserFile(password), userFileMode) ||
      !syncDirectory(directory)) {
    // For a directory that was there before, `created` is false: its new files go but the
    // directory itself stays.
    undo(directory, created);
    return 1;
  }
  // Whole from here: the mark goes (a kill now leaves it to qvl's clean-up).
  removeFile(directory + "/" + initMarkName);
  syncDirectory(directory);
  // Shown only after everything has succeeded, because after a failure no user file would hold
  // this password.
  if (options.passwordSource == PasswordSource::generated) out_ << texts.generated << password << "\n";
  out_ << texts.ready << directory << "\n"
       << copied << texts.copied << (options.demo ? texts.demoMenus : texts.firstPage) << texts.plainText
       << nextStepAfterInit(directory, InitCaller::ofThisProcess()) << "\n";
  return 0;
}

// Ends with a directory of our own, found or made. `created` is true only when it was made here;
// undo relies on that to decide whether the directory may be removed.
bool DataDirectoryInit::prepareDirectory(const std::string& directory, bool& created) {
  created = false;
  std::string error;
  if (isDirectory(directory)) {
    // An empty directory made by someone else, or open to others, becomes ours alone.
    switch (takeDirectory(directory, error)) {
      case TakenDirectory::taken: return true;
      case TakenDirectory::unreadable: return fail(std::string(texts.cannotRead) + directory);
      case TakenDirectory::otherOwner: return fail(directory + std::string(texts.otherOwner));
      case TakenDirectory::failed: return fail(std::string(texts.cannotCreate) + directory + ": " + error);
    }
  }
  if (!makePrivateDirectory(directory, error)) return fail(std::string(texts.cannotCreate) + directory + ": " + error);
  created = true;
  return true;
}

// Accepts a directory only if the mark is there and every other name is one that an interrupted
// run can have left. A single foreign entry is enough to refuse, because run deletes the contents
// on the strength of this answer.
bool DataDirectoryInit::leftByInit(const std::string& directory, const std::vector<std::string>& names,
                                   const std::string& supplied) {
  std::vector<std::string> suppliedNames;
  listDirectory(supplied, suppliedNames);
  bool marked = false;
  for (const std::string& name : names) {
    // Tested before the name, so a subdirectory or another user's file is refused even if it is
    // called like a supplied one.
    if (!isOwnRegularFile(directory + "/" + name)) return false;
    if (sameWithoutCase(name, initMarkName)) {
      marked = true;
      continue;
    }
    // Menu files count whether or not this run uses --demo, since the earlier run may have chosen
    // otherwise. The pattern covers the temporary initCopyName. Hidden supplied files are left
    // out, as they are never copied.
    const bool ours = sameWithoutCase(name, sharedFilesLockName) || isMenuDataFile(name) ||
                      matchesDosPattern("QV*.$$?", name) ||
                      std::any_of(suppliedNames.begin(), suppliedNames.end(),
                                  [&](const std::string& s) { return s[0] != '.' && sameWithoutCase(s, name); });
    if (!ours) return false;
  }
  // Without the mark, even a directory holding nothing but supplied names is refused: it may be
  // someone's own copy.
  return marked;
}

bool DataDirectoryInit::writeMark(const std::string& directory) {
  const std::string path = directory + "/" + initMarkName;
  std::string error;
  bool opened = false;
  const bool written = writeFlushedFile(path, texts.markText, opened, error);
  // Noted as soon as the file was opened, even if writing it then failed, so that undo also
  // removes a half-written mark.
  if (opened) written_.push_back(path);
  if (!written) return fail(std::string(texts.cannotCreate) + path + ": " + error);
  if (!syncDirectory(directory)) return fail(std::string(texts.cannotCreate) + path);
  return true;
}

// Copies the regular files directly in `from` and counts them in `copied`. The first failure ends
// it; what was copied until then is in written_ and is left for undo.
bool DataDirectoryInit::copySuppliedFiles(const std::string& from, const std::string& to, bool demo, int& copied) {
  copied = 0;
  std::vector<std::string> names;
  if (!listDirectory(from, names)) return fail(std::string(texts.cannotRead) + from);
  for (const std::string& name : names) {
    // Our own user file is written below; hidden files and the lock of a
    // directory's shared files are not the system's.
    if (name[0] == '.' || sameWithoutCase(name, texts.userFileName) || sameWithoutCase(name, sharedFilesLockName) ||
        (!demo && isMenuDataFile(name)))
      continue;
    const std::string source = from + "/" + name;
    if (!isRegularFile(source)) continue;
    std::string bytes, error;
    if (!readWhole(source, bytes, error)) return fail(std::string(texts.cannotRead) + source + ": " + error);
    // The member writeNewFile has already reported its failure, so there is no second message
    // here.
    if (!writeNewFile(to + "/" + name, bytes, suppliedFileMode)) return false;
    ++copied;
  }
  return true;
}

bool DataDirectoryInit::writeFirstPage(const std::string& directory) {
  std::vector<std::string> lines;
  // Splits the text into lines. For "a\nb" the first round takes "a" and removes 2 characters; the
  // second finds no line end, takes "b", and the min keeps the removal at the 1 character left.
  for (std::string_view rest = firstPageDescription; !rest.empty();) {
    std::string_view::size_type end = std::min(rest.find('\n'), rest.size());
    lines.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  MenuDescriptionReader reader;
  bool read = reader.read(lines);
  std::unique_ptr<Disk> disk = makeHostDisk(directory);
  std::vector<std::string> names;
  // A description that cannot be read is turned into a DOS error too, so both failures share the
  // message below.
  DosError error = read ? writeMenuFiles(*disk, reader.description(), names) : dos::generalFailure;
  // Done before the error is looked at, so that undo also removes the pages named before a
  // failure.
  for (const std::string& name : names) written_.push_back(directory + "/" + name);
  if (error)
    return fail(std::string(texts.cannotWriteMenus) + directory + " (DOS error " + std::to_string(error) + ")");
  return true;
}

bool DataDirectoryInit::writeNewFile(const std::string& path, const std::string& bytes, unsigned mode) {
  // Whole or not there: never over a file that stands there.
  std::string error;
  // The temporary name lies in the same directory as the target, so putting the file in place
  // never crosses file systems. The qv:: is needed: the plain name would find this member function
  // instead.
  if (!qv::writeNewFile(path, parentOf(path) + "/" + initCopyName, bytes, mode, error)) {
    return fail(std::string(texts.cannotCreate) + path + ": " + error);
  }
  written_.push_back(path);
  return true;
}

// The order matters: the files and the lock go first, because a directory can only be removed once
// it is empty.
void DataDirectoryInit::undo(const std::string& directory, bool created) {
  for (const std::string& path : written_) removeFile(path);
  written_.clear();
  // The directory was empty: a lock of its shared files was taken by this run
  // (writing the first page), and would make the next --init refuse it.
  removeFile(directory + "/" + sharedFilesLockName);
  if (created) removeDirectory(directory);
}

}  // namespace qv
