#pragma once
#include <cstdint>
#include <functional>

#include "platform/disk.h"
#include "users/user_record.h"

namespace qv {

class ScreenKit;
struct ShellState;

inline constexpr const char* userFileName = "QV.USR";
// Under the launcher the current-user slot is a file of the session's own: one
// record, which a new login does not have until someone logs on or off.
inline constexpr const char* currentUserSlotName = "QVSLOT.USR";

// QV.USR: record 0 is the current-user slot, records 1.. are the users.
class UserFile {
 public:
  // Making the anonymous user current clears `loggedOn` of the run's `state`;
  // `showMessage` shows a numbered message.
  UserFile(Disk& disk, ScreenKit& kit, ShellState& state, std::function<void(int)> showMessage);
  // The same for a login with a session of its own on `slotDisk`: record 0,
  // read or written, is the session's slot file, so that no session sees
  // another's logon. A session without a slot file yet has the anonymous user.
  UserFile(Disk& disk, Disk& slotDisk, ScreenKit& kit, ShellState& state, std::function<void(int)> showMessage);

  bool OpenUserFile();
  // False when the close failed (message 26 has been shown).
  bool CloseUserFile();
  bool isOpen() const { return handle_.valid(); }
  // False when nothing was read (the message has been shown).
  bool ReadUserRecord(int n);
  void WriteUserRecord(int n);
  void ClearUserBuffer();
  void TakeCurrentUser();
  void ResetCurrentUser(bool show);
  void ReadCurrentUser();
  // Size of the open file in records.
  int recordCount();
  // Row 4: "CurrentUser> " and the name of CurrentUser padded to 30, in the bar
  // colours of colour set 1.
  void ShowCurrentUserLine();

  UserRecord UserBuffer = UserRecord::cleared();
  UserRecord CurrentUser = UserRecord::anonymous();

 private:
  bool ownSlot() const { return &slotDisk_ != &disk_; }
  bool readOwnSlot();
  void writeOwnSlot();

  Disk& disk_;
  Disk& slotDisk_;
  ScreenKit& kit_;
  ShellState& state_;
  std::function<void(int)> showMessage_;
  FileHandle handle_;
};

}  // namespace qv
