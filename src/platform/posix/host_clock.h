#pragma once
#include "platform/clock.h"
#include "platform/posix/host_console.h"

namespace qv {

// The host's local date and time. A pause is the console's, which keeps the
// screen shown and signals noticed meanwhile; without a console it sleeps.
class HostClock : public Clock {
 public:
  explicit HostClock(HostConsole* console = nullptr) : console_(console) {}
  DosDate date() override;
  DosTime time() override;
  void pause(std::uint32_t milliseconds) override;

 private:
  HostConsole* console_;
};

}  // namespace qv
