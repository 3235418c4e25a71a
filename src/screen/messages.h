#pragma once
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace qv {

// Numbers of the messages, yes/no questions and fatal file errors that callers pass.
namespace message {
inline constexpr int readError = 1;
inline constexpr int writeError = 2;
inline constexpr int unableToCreateFile = 5;
inline constexpr int valueConversionError = 7;
inline constexpr int helpFileNotFound = 8;
inline constexpr int unableToOpen = 10;
inline constexpr int illegalAccess = 11;
inline constexpr int notAuthorized = 12;
inline constexpr int invalidAccessCode = 13;
inline constexpr int passwordNotRecognized = 14;
inline constexpr int cannotDeleteLastUser = 15;
inline constexpr int noMatchingFiles = 18;
inline constexpr int helpNotAvailable = 20;
inline constexpr int commandPasteEmpty = 21;
inline constexpr int optionPasteEmpty = 22;
inline constexpr int boxPasteEmpty = 23;
inline constexpr int lastRecordShown = 24;
inline constexpr int firstRecordShown = 25;
inline constexpr int unableToClose = 26;
inline constexpr int renameError = 28;
inline constexpr int noOptionToEdit = 29;
inline constexpr int commandSetTooLong = 31;
inline constexpr int printerNotResponding = 33;
inline constexpr int userFileFull = 34;
// The name given says which box and option.
inline constexpr int changedMeanwhile = 35;
inline constexpr int recordChangedMeanwhile = 36;
inline constexpr int passwordInUse = 37;
}  // namespace message

namespace question {
inline constexpr int leave = 6;
inline constexpr int dataCorrect = 9;
inline constexpr int deleteOption = 10;
inline constexpr int deleteBox = 11;
inline constexpr int noPassword = 12;
}  // namespace question

namespace fatalerror {
inline constexpr int createDataFile = 3;
}  // namespace fatalerror

class KeyboardInput;
class SettingsTables;
class VideoKit;
class Windows;

// The three fixed ways the system talks to the user: a numbered message that
// goes away by itself, a numbered yes/no question, and the fatal file error.
class Messages {
 public:
  Messages(Clock& clock, const SettingsTables& settings, VideoKit& video, Windows& windows, KeyboardInput& input);

  void showMessage(int number);
  // A message that names what it is about (message 35); the name stands first.
  void showMessage(int number, const std::string& name);
  bool askYesNo(int number, const std::string& name);
  // Ends the run: throws RunEnded{0} with the screen's texts as its report.
  [[noreturn]] void fatalFileError(int number);

  // The texts by number; a number outside the tables gives an empty text.
  static std::string messageText(int number, const std::string& name = {});
  static std::string questionText(int number, const std::string& name);
  static std::string fatalErrorText(int number);

 private:
  Clock& clock_;
  const SettingsTables& settings_;
  VideoKit& video_;
  Windows& windows_;
  KeyboardInput& input_;
};

}  // namespace qv
