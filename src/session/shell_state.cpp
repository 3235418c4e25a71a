/*
 * Parses the launch code behind its mode letter; a code of one character or none gives zeros.
 */
#include "session/shell_state.h"

namespace qv {

MenuLocation ShellState::locationFromLaunchCode() const {
  std::string code = launchCode.str();
  return parseLocationDigits(code.size() > 1 ? code.substr(1) : std::string());
}

}  // namespace qv
