#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/disk.h"
#include "users/user_record.h"

namespace qv {

class ScreenKit;
struct ShellState;

inline constexpr const char* userFileName = "QV.USR";
// The new file is written whole under this name and then put in the old one's place.
inline constexpr const char* userFileCopyName = "QVU.TMP";
// Under the launcher the current-user slot is a file of the session's own: one
// record, which a new login does not have until someone logs on or off.
inline constexpr const char* currentUserSlotName = "QVSLOT.USR";

// Writes the user file anew from `records`: QVU.TMP made new with mode 0600,
// written whole, flushed to disk and put in the place of QV.USR in one step,
// so a failure or a crash at any point leaves the old file whole. The caller
// holds the shared-files lock. Returns 0, or the number of the message that
// says which step failed (QVU.TMP is then gone).
int replaceUserFileWith(Disk& disk, const std::vector<UserRecord>& records);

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

  bool openUserFile();
  // Opened afresh: a handle kept open while a key was awaited may still read a
  // file that another run has since replaced. Nothing is written through it.
  bool reopenUserFile();
  // False when the close failed (message 26 has been shown).
  bool closeUserFile();
  bool isOpen() const { return handle_.valid(); }
  // False when nothing was read (the message has been shown).
  bool readUserRecord(int n);
  void writeUserRecord(int n);
  void clearUserBuffer();
  void takeCurrentUser();
  void resetCurrentUser(bool show);
  void readCurrentUser();
  // Size of the open file in records.
  int recordCount();

  // The changes of user maintenance. Each one reads the file, changes it and
  // puts the new file in the old one's place in one step, so that a failure or
  // a crash at any point leaves the old file whole; each failure shows its
  // message and returns false. Each holds the shared-files lock throughout,
  // so two sessions at once never lose each other's change; a user named by
  // number is the one last read under that number, wherever another session's
  // change has moved him since.
  //
  // At logon the password alone names the user, so a password that another
  // user has already is refused (message 37) for a new user and for one whose
  // password is changed.
  bool addUser(const UserRecord& record);
  bool changeUser(int n, const UserRecord& record);
  // Appends a copy of record n, password and all.
  bool copyUser(int n);
  // Removes user n and every record marked deleted. The last user is never
  // removed (message 15); a lone user left gets the highest level and becomes
  // the current user.
  bool deleteUser(int n);
  // How many records marked deleted the last delete removed besides its user.
  int packedByLastDelete() const { return packedByLastDelete_; }
  // False, with the message, when the file already holds as many records as it may.
  bool roomForAnotherUser();
  // Why the last change was refused, for the screen to ask again.
  enum class Refusal { none, passwordInUse, changedMeanwhile };
  Refusal lastRefusal() const { return refusal_; }
  // Row 4: "CurrentUser> " and the name of CurrentUser padded to 30, in the bar
  // colours of colour set 1.
  void showCurrentUserLine();

  UserRecord userBuffer = UserRecord::cleared();
  UserRecord currentUser = UserRecord::anonymous();

 private:
  bool ownSlot() const { return &slotDisk_ != &disk_; }
  bool readOwnSlot();
  void writeOwnSlot();
  bool readAllRecords(std::vector<UserRecord>& records);
  bool roomFor(std::size_t recordsNow);
  bool validUser(const std::vector<UserRecord>& records, int& n);
  // False, with message 37, when a user other than record `self` has `password`.
  bool passwordFree(const std::vector<UserRecord>& records, const PString<6>& password, int self);
  bool lockTaken(const SharedFilesLock& lock);
  // QVU.TMP written whole, flushed, and renamed over QV.USR, which is then opened again.
  bool replaceUserFile(const std::vector<UserRecord>& records);

  Disk& disk_;
  Disk& slotDisk_;
  ScreenKit& kit_;
  ShellState& state_;
  std::function<void(int)> showMessage_;
  FileHandle handle_;
  struct {
    int index = -1;
    UserRecord record{};
  } lastRead_;
  Refusal refusal_ = Refusal::none;
  int packedByLastDelete_ = 0;
};

}  // namespace qv
