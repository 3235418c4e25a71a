#pragma once
#include <string>

#include "platform/dos_error.h"

namespace qv {

// DOS program execution: runs a program with a command tail and waits for it.
// The terminal is handed to the program and taken back afterwards.
class Programs {
 public:
  virtual ~Programs() = default;
  // 0 when the program ran (whatever it returned), otherwise why it could not start.
  virtual DosError run(const std::string& path, const std::string& commandTail) = 0;
  // After a program whose output the user must read: keeps it in view with the
  // prompt below it until a key is pressed, which stays for the next read. A
  // machine whose screen is video memory itself has nothing to do here.
  virtual void holdOutput(const std::string& prompt) { (void)prompt; }
};

}  // namespace qv
