#include "users/user_file.h"

#include <cstring>
#include <string>

#include "platform/text_file.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "shell/shell_state.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

constexpr const char* currentUserLabel = "CurrentUser> ";
constexpr std::size_t userLineNameWidth = 30;

}  // namespace

UserFile::UserFile(Disk& disk, ScreenKit& kit, ShellState& state, std::function<void(int)> showMessage)
    : UserFile(disk, disk, kit, state, std::move(showMessage)) {}

UserFile::UserFile(Disk& disk, Disk& slotDisk, ScreenKit& kit, ShellState& state,
                   std::function<void(int)> showMessage)
    : disk_(disk), slotDisk_(slotDisk), kit_(kit), state_(state), showMessage_(std::move(showMessage)) {}

bool UserFile::readOwnSlot() {
  std::string bytes;
  DosError error = readWholeFile(slotDisk_, currentUserSlotName, bytes);
  if (error == dos::fileNotFound) {
    UserBuffer = UserRecord::anonymous();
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
  std::memcpy(&UserBuffer, bytes.data(), sizeof UserBuffer);
  return true;
}

void UserFile::writeOwnSlot() {
  // Written whole and renamed into place: a kill leaves the old slot or the new.
  const std::string bytes(reinterpret_cast<const char*>(&UserBuffer), sizeof UserBuffer);
  if (writeWholeFileSafely(slotDisk_, currentUserSlotName, bytes) != dos::ok) showMessage_(message::writeError);
}

bool UserFile::OpenUserFile() {
  if (handle_.valid()) return true;
  if (disk_.open(userFileName, OpenMode::readWrite, handle_) != dos::ok) {
    handle_ = FileHandle{};
    showMessage_(message::unableToOpen);
    return false;
  }
  return true;
}

bool UserFile::CloseUserFile() {
  if (!handle_.valid()) return true;
  DosError error = disk_.close(handle_);
  handle_ = FileHandle{};
  if (error) showMessage_(message::unableToClose);
  return !error;
}

int UserFile::recordCount() {
  std::uint32_t size = 0;
  if (!handle_.valid() || disk_.fileSize(handle_, size) != dos::ok) return 0;
  return static_cast<int>(size / userRecordSize);
}

bool UserFile::ReadUserRecord(int n) {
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
  UserBuffer = record;
  return true;
}

void UserFile::WriteUserRecord(int n) {
  if (n == 0 && ownSlot()) {
    writeOwnSlot();
    return;
  }
  SharedFilesLock lock(disk_);
  if (lock.error()) {
    showMessage_(message::writeError);
    return;
  }
  if (!handle_.valid() || n < 0 || n > recordCount() ||
      disk_.seek(handle_, static_cast<std::uint32_t>(n) * userRecordSize) != dos::ok) {
    showMessage_(message::illegalAccess);
    return;
  }
  if (disk_.write(handle_, &UserBuffer, sizeof UserBuffer) != dos::ok) showMessage_(message::writeError);
}

void UserFile::ClearUserBuffer() { UserBuffer = UserRecord::cleared(); }

void UserFile::TakeCurrentUser() {
  CurrentUser = UserBuffer;
  CurrentUser.Deleted = 0;
}

void UserFile::ResetCurrentUser(bool show) {
  ClearUserBuffer();
  UserBuffer.Name = "NoUser";
  UserBuffer.AccLevel = anonymousLevel;
  state_.loggedOn = false;
  TakeCurrentUser();
  WriteUserRecord(0);
  if (show) ShowCurrentUserLine();
}

void UserFile::ShowCurrentUserLine() {
  const ColourSet& c = kit_.settings().colourSet(1);
  kit_.video().writeAt(2, 4, VideoKit::makeAttr(c.barFore, c.barBack),
                       std::string(currentUserLabel) + PadRight(CurrentUser.Name.view(), ' ', userLineNameWidth));
}

void UserFile::ReadCurrentUser() {
  // A slot that cannot be read leaves the anonymous user current rather than a
  // nameless user of level 0.
  if (ReadUserRecord(0)) TakeCurrentUser();
}

}  // namespace qv
