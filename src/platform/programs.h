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
};

}  // namespace qv
