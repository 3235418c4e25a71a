#pragma once
#include <string>

#include "platform/posix/host_clock.h"
#include "platform/printer.h"

namespace qv {

// The printer of the host: a file that the printed text is appended to, or a
// host command, given as "|command", run through /bin/sh -c with the text on
// its standard input. QV_PRINTER names a file and wins over the selected
// name; without either it is LPT1.PRN in the current (data) directory. A
// file is printed on by one job at a time (an flock), since sessions share it.
class HostPrinter : public Printer {
 public:
  // `clock` times the grace a cancelled command has to end (none: the host's).
  explicit HostPrinter(Clock* clock = nullptr);
  ~HostPrinter() override;
  HostPrinter(const HostPrinter&) = delete;
  HostPrinter& operator=(const HostPrinter&) = delete;

  void select(const std::string& name) override { selected_ = name; }
  std::uint8_t startJob() override;
  PrintResult write(const std::string& bytes, const KeepWaiting& keepWaiting) override;
  PrintResult endJob(const KeepWaiting& keepWaiting) override;
  void cancelJob() override;

  // The file, or "|command", that a job goes to now.
  std::string destination() const;

 private:
  bool startCommand(const std::string& command);
  // The command's whole process group ended and the command reaped.
  void stopCommand();

  std::string fromEnvironment_;
  std::string selected_;
  int fd_ = -1;
  bool fileLocked_ = false;
  int command_ = -1;  // the shell's process, the leader of the command's group
  HostClock ownClock_;
  Clock& clock_;
};

}  // namespace qv
