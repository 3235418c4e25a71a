#pragma once
#include <cstdint>
#include <functional>

#include "platform/disk.h"
#include "users/user_record.h"

namespace qv {

inline constexpr const char* userFileName = "QV.USR";

// QV.USR: record 0 is the current-user slot, records 1.. are the users.
class UserFile {
 public:
  // `showMessage` shows a numbered message; `showCurrentUserLine` writes row 4;
  // `loggedOn` is the run's logon state, cleared when the anonymous user is made current.
  UserFile(Disk& disk, bool& loggedOn, std::function<void(int)> showMessage, std::function<void()> showCurrentUserLine);

  bool OpenUserFile();
  void CloseUserFile();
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

  UserRecord UserBuffer = UserRecord::cleared();
  UserRecord CurrentUser = UserRecord::anonymous();

 private:
  Disk& disk_;
  bool& loggedOn_;
  std::function<void(int)> showMessage_;
  std::function<void()> showCurrentUserLine_;
  FileHandle handle_;
};

}  // namespace qv
