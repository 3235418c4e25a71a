#include "users/user_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/text_file.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "session/shell_state.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr const char* currentUserLabel = "CurrentUser> ";
constexpr std::size_t userLineNameWidth = 30;

}  // namespace

// The same disk passed twice makes ownSlot() false, so record 0 stays in the shared file.
UserFile::UserFile(Disk& disk, ScreenKit& kit, ShellState& state, std::function<void(int)> showMessage)
    : UserFile(disk, disk, kit, state, std::move(showMessage)) {}

UserFile::UserFile(Disk& disk, Disk& slotDisk, ScreenKit& kit, ShellState& state, std::function<void(int)> showMessage)
    : disk_(disk), slotDisk_(slotDisk), kit_(kit), state_(state), showMessage_(std::move(showMessage)) {}

bool UserFile::readOwnSlot() {
  std::string bytes;
  DosError error = readWholeFile(slotDisk_, currentUserSlotName, bytes);
  if (error == dos::fileNotFound) {
    userBuffer = UserRecord::anonymous();
    return true;
  }
  if (error) {
    showMessage_(message::unableToOpen);
    return false;
  }
  if (bytes.size() < sizeof(UserRecord)) {
    showMessage_(message::readError);
    return false;
  }
  std::memcpy(&userBuffer, bytes.data(), sizeof userBuffer);
  return true;
}

void UserFile::writeOwnSlot() {
  // Written whole and renamed into place: a kill leaves the old slot or the new.
  const std::string bytes(reinterpret_cast<const char*>(&userBuffer), sizeof userBuffer);
  if (writeWholeFileSafely(slotDisk_, currentUserSlotName, bytes, Readers::ownerOnly) != dos::ok) {
    // The old slot must not outlive a change that failed (a log off on a full
    // disk would be undone by the next run): without it the next run is nobody.
    slotDisk_.erase(currentUserSlotName);
    showMessage_(message::writeError);
  }
}

bool UserFile::openUserFile() {
  if (handle_.valid()) return true;
  if (disk_.open(userFileName, OpenMode::readWrite, handle_) != dos::ok) {
    handle_ = FileHandle{};
    showMessage_(message::unableToOpen);
    return false;
  }
  return true;
}

bool UserFile::reopenUserFile() {
  if (handle_.valid()) disk_.close(handle_);
  handle_ = FileHandle{};
  return openUserFile();
}

bool UserFile::closeUserFile() {
  if (!handle_.valid()) return true;
  DosError error = disk_.close(handle_);
  handle_ = FileHandle{};
  if (error) showMessage_(message::unableToClose);
  return !error;
}

int UserFile::recordCount() {
  std::uint32_t size = 0;
  if (!handle_.valid() || disk_.fileSize(handle_, size) != dos::ok) return 0;
  // The division drops a partial record at the end: 400 bytes count as 2 records.
  return static_cast<int>(size / userRecordSize);
}

bool UserFile::readUserRecord(int n) {
  if (n == 0 && ownSlot()) return readOwnSlot();
  // A failed seek skips the read that would follow it.
  if (!handle_.valid() || n < 0 || disk_.seek(handle_, static_cast<std::uint32_t>(n) * userRecordSize) != dos::ok) {
    showMessage_(message::illegalAccess);
    return false;
  }
  UserRecord record;
  std::uint32_t got = 0;
  if (disk_.read(handle_, &record, sizeof record, got) != dos::ok || got != sizeof record) {
    showMessage_(message::readError);
    return false;
  }
  userBuffer = record;
  lastRead_ = {n, record};
  return true;
}

void UserFile::writeUserRecord(int n) {
  if (n == 0 && ownSlot()) {
    writeOwnSlot();
    return;
  }
  SharedFilesLock lock(disk_);
  if (lock.error()) {
    showMessage_(message::writeError);
    return;
  }
  // Written into the file as it is now, not into one another run has replaced.
  if (handle_.valid()) {
    disk_.close(handle_);
    handle_ = FileHandle{};
    if (!openUserFile()) return;
  }
  if (!handle_.valid() || n < 0 || n > recordCount() ||
      disk_.seek(handle_, static_cast<std::uint32_t>(n) * userRecordSize) != dos::ok) {
    showMessage_(message::illegalAccess);
    return;
  }
  if (disk_.write(handle_, &userBuffer, sizeof userBuffer) != dos::ok) showMessage_(message::writeError);
}

bool UserFile::readAllRecords(std::vector<UserRecord>& records) {
  records.clear();
  // A change made from a file another run has since replaced would lose theirs.
  if (!reopenUserFile()) return false;
  records.resize(static_cast<std::size_t>(recordCount()));
  if (disk_.seek(handle_, 0) != dos::ok) {
    showMessage_(message::illegalAccess);
    return false;
  }
  const auto bytes = static_cast<std::uint32_t>(records.size() * sizeof(UserRecord));
  std::uint32_t got = 0;
  if (disk_.read(handle_, records.data(), bytes, got) != dos::ok || got != bytes) {
    showMessage_(message::readError);
    return false;
  }
  return true;
}

bool UserFile::roomFor(std::size_t recordsNow) {
  // Counted before the new record goes in, slot included: 255 records leave room for one more, 256
  // for none.
  if (recordsNow < userRecordLimit) return true;
  showMessage_(message::userFileFull);
  return false;
}

bool UserFile::roomForAnotherUser() { return roomFor(static_cast<std::size_t>(recordCount())); }

bool UserFile::validUser(const std::vector<UserRecord>& records, int& n) {
  // Another session may have added or removed users since record n was read:
  // the change goes to that user wherever he stands now, or nowhere.
  auto same = [](const UserRecord& a, const UserRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  if (lastRead_.index == n && n >= 1 && !(n < static_cast<int>(records.size()) && same(records[n], lastRead_.record))) {
    auto found = std::find_if(records.begin() + 1, records.end(),
                              [&](const UserRecord& r) { return same(r, lastRead_.record); });
    n = found == records.end() ? -1 : static_cast<int>(found - records.begin());
  }
  if (n >= 1 && n < static_cast<int>(records.size())) return true;
  if (lastRead_.index >= 1 && n == -1) {
    // Changed or removed in another session since it was read here.
    refusal_ = Refusal::changedMeanwhile;
    showMessage_(message::recordChangedMeanwhile);
  } else {
    showMessage_(message::illegalAccess);
  }
  return false;
}

bool UserFile::passwordFree(const std::vector<UserRecord>& records, const PString<6>& password, int self) {
  // Nobody logs on with an empty password, so it is nobody's.
  if (password.empty()) return true;
  for (int i = 1; i < static_cast<int>(records.size()); ++i) {
    const UserRecord& other = records[static_cast<std::size_t>(i)];
    if (i != self && other.deleted == 0 && other.passWord.view() == password.view()) {
      refusal_ = Refusal::passwordInUse;
      showMessage_(message::passwordInUse);
      return false;
    }
  }
  return true;
}

// Comes first in each caller's condition, so no records are loaded without the lock.
bool UserFile::lockTaken(const SharedFilesLock& lock) {
  if (!lock.error()) return true;
  showMessage_(message::unableToOpen);
  return false;
}

int replaceUserFileWith(Disk& disk, const std::vector<UserRecord>& records) {
  FileHandle copy;
  if (disk.createPrivate(userFileCopyName, copy) != dos::ok) return message::unableToOpen;
  int failure = 0;
  const auto bytes = static_cast<std::uint32_t>(records.size() * sizeof(UserRecord));
  // Flushed before the rename, or a crash could leave the real name on data that never reached the
  // disk.
  if (disk.write(copy, records.data(), bytes) != dos::ok || disk.flush(copy) != dos::ok) {
    failure = message::writeError;
  }
  // The copy is closed even after a failed write, but the first failure keeps its message.
  if (disk.close(copy) != dos::ok && !failure) failure = message::unableToClose;
  if (!failure && disk.replace(userFileCopyName, userFileName) != dos::ok) failure = message::renameError;
  if (failure) disk.erase(userFileCopyName);
  return failure;
}

bool UserFile::replaceUserFile(const std::vector<UserRecord>& records) {
  if (int failure = replaceUserFileWith(disk_, records)) {
    showMessage_(failure);
    return false;
  }
  // The handle still reads the file that was replaced.
  closeUserFile();
  openUserFile();
  return true;
}

bool UserFile::addUser(const UserRecord& record) {
  refusal_ = Refusal::none;
  SharedFilesLock lock(disk_);
  std::vector<UserRecord> records;
  if (!lockTaken(lock) || !readAllRecords(records) || !roomFor(records.size()) ||
      !passwordFree(records, record.passWord, -1))
    return false;
  // An empty file has no current-user slot yet: the first user is never made the slot.
  if (records.empty()) records.push_back(UserRecord::anonymous());
  records.push_back(record);
  return replaceUserFile(records);
}

bool UserFile::changeUser(int n, const UserRecord& record) {
  refusal_ = Refusal::none;
  SharedFilesLock lock(disk_);
  std::vector<UserRecord> records;
  if (!lockTaken(lock) || !readAllRecords(records) || !validUser(records, n)) return false;
  // A password that was shared before and is kept is not this change's doing.
  if (!(record.passWord.view() == records[static_cast<std::size_t>(n)].passWord.view()) &&
      !passwordFree(records, record.passWord, n))
    return false;
  records[static_cast<std::size_t>(n)] = record;
  return replaceUserFile(records);
}

bool UserFile::copyUser(int n) {
  refusal_ = Refusal::none;
  SharedFilesLock lock(disk_);
  std::vector<UserRecord> records;
  if (!lockTaken(lock) || !readAllRecords(records) || !validUser(records, n) || !roomFor(records.size())) return false;
  records.push_back(records[static_cast<std::size_t>(n)]);
  return replaceUserFile(records);
}

bool UserFile::deleteUser(int n) {
  refusal_ = Refusal::none;
  SharedFilesLock lock(disk_);
  std::vector<UserRecord> records;
  if (!lockTaken(lock) || !readAllRecords(records) || !validUser(records, n)) return false;
  // The slot keeps its place: it is never marked.
  records.erase(records.begin() + n);
  const std::size_t unpacked = records.size();
  records.erase(std::remove_if(records.begin() + 1, records.end(), [](const UserRecord& r) { return r.deleted != 0; }),
                records.end());
  packedByLastDelete_ = static_cast<int>(unpacked - records.size());
  if (records.size() < 2) {
    showMessage_(message::cannotDeleteLastUser);
    return false;
  }
  const bool loneUser = records.size() == 2;
  if (loneUser) records[1].accLevel = highestSecurityLevel;
  if (!replaceUserFile(records)) return false;
  if (loneUser) {
    userBuffer = records[1];
    takeCurrentUser();
  }
  return true;
}

void UserFile::clearUserBuffer() { userBuffer = UserRecord::cleared(); }

void UserFile::takeCurrentUser() {
  currentUser = userBuffer;
  currentUser.deleted = 0;
}

void UserFile::resetCurrentUser(bool show) {
  clearUserBuffer();
  userBuffer.name = "NoUser";
  userBuffer.accLevel = anonymousLevel;
  state_.loggedOn = false;
  takeCurrentUser();
  writeUserRecord(0);
  if (show) showCurrentUserLine();
}

void UserFile::showCurrentUserLine() {
  const ColourSet& c = kit_.settings().colourSet(1);
  kit_.video().writeAt(2, 4, VideoKit::makeAttr(c.barFore, c.barBack),
                       std::string(currentUserLabel) + padRight(currentUser.name.view(), ' ', userLineNameWidth));
}

void UserFile::readCurrentUser() {
  // A slot that cannot be read leaves the anonymous user current rather than a
  // nameless user of level 0.
  if (readUserRecord(0)) takeCurrentUser();
}

}  // namespace qv
