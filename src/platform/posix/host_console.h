#pragma once
#include <cstdint>
#include <string>

namespace qv {

// What the POSIX system asks of the console it runs beside: a pause that
// keeps showing the screen and noticing signals, and the console handed to a
// program and taken back after it.
class HostConsole {
 public:
  virtual ~HostConsole() = default;

  // Shows what changed, then waits.
  virtual void pause(std::uint32_t milliseconds) = 0;
  // Gives the console to a program about to start; it is taken back at the
  // next draw or read, so that holdOutput can first keep the program's output in view.
  virtual void handOver() = 0;
  // Waits for the program `child`, started on the console handed over. A
  // hang-up or SIGTERM meanwhile is passed on to it, and the run ends by it.
  virtual void waitForProgram(int child) = 0;
  // `failure` (why a program could not start), when there is one, then the
  // prompt, below what the program left; waits for a key, which stays for the next read.
  virtual void holdOutput(const std::string& failure, const std::string& prompt) = 0;
};

}  // namespace qv
