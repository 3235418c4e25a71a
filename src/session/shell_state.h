#pragma once
#include <cstdint>
#include <string>

#include "session/menu_location.h"
#include "text/pstring.h"

namespace qv {

// The one record of a run that the subsystems share.
struct ShellState {
  // The argument cut to 24 characters. Emptying it keeps the mode letter in
  // place, so the mode is read from the first byte whatever the length.
  PString<24> launchCode;
  MenuLocation location;
  std::int16_t chosenOption = 0;
  bool leaveRequested = false;
  bool runAllowed = false;
  bool loggedOn = false;
  std::string startupPath;
  std::string startupDrive;
  std::string startupDirectory;
  std::uint8_t startupDriveNumber = 0;
  std::string helpFileName;
  std::string menuListFileName;
  std::string windowFileName;

  char modeLetter() const { return launchCode.chars[0]; }
  void setModeLetter(char mode) { launchCode.chars[0] = mode; }
  void emptyLaunchCode() { launchCode.length = 0; }
  // Level, page, box and option from characters 2 to 7.
  MenuLocation locationFromLaunchCode() const;
};

}  // namespace qv
