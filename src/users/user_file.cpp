#include "users/user_file.h"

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
    : disk_(disk), kit_(kit), state_(state), showMessage_(std::move(showMessage)) {}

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
