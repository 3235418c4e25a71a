#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "shell/subsystems.h"

namespace qv {

// How a run ended: the exit code, and the line the run-time error report prints.
struct RunOutcome {
  int exitCode = 0;
  std::string report;
};

// One run of the system: start-up, the pass loop over the subsystems, the end.
class System {
 public:
  System(Machine machine, std::vector<std::string> arguments);

  // Ends of the run thrown from deep code (RunEnded, RuntimeError) reach the caller.
  int run();

  ShellState& state() { return s_.state; }
  UserFile& users() { return s_.users; }

 private:
  void startUp();
  void passLoop();
  void prepare();
  // The menu page with the current box open, then the navigator; 0 = leave.
  std::int16_t showMenus();

  std::vector<std::string> arguments_;
  Subsystems s_;
};

// Runs the system and turns the ways a run can end into an outcome.
RunOutcome runSystem(Machine machine, const std::vector<std::string>& arguments);

}  // namespace qv
