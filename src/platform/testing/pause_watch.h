#pragma once
#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace qv::testing {

// A clock that lets a test look at the machine while the system pauses, the
// way a person reads a message box during its three seconds.
class PauseWatch : public Clock {
 public:
  explicit PauseWatch(Clock& clock) : clock_(clock) {}
  DosDate date() override { return clock_.date(); }
  DosTime time() override { return clock_.time(); }
  void pause(std::uint32_t milliseconds) override;

  // Called before each pause with its length.
  std::function<void(std::uint32_t milliseconds)> onPause;

 private:
  Clock& clock_;
};

}  // namespace qv::testing
