#pragma once
#include <algorithm>
#include <cstdint>

namespace qv {

// How long a wait for input may last at most: a number of milliseconds from
// the moment it is made, or no limit, when only input can end the wait. The
// wait serves the earliest of the deadlines that matter (the blanker's delay,
// the next second of a running clock, the command timer), so an idle machine
// sleeps until then instead of looking again and again.
class Deadline {
 public:
  static constexpr Deadline none() { return Deadline(); }
  static constexpr Deadline in(std::uint32_t milliseconds) { return Deadline(milliseconds); }

  constexpr bool limited() const { return limited_; }
  // Only meaningful when limited.
  constexpr std::uint32_t milliseconds() const { return milliseconds_; }
  constexpr Deadline earliest(Deadline other) const {
    if (!limited_) return other;
    if (!other.limited_) return *this;
    return Deadline(std::min(milliseconds_, other.milliseconds_));
  }

 private:
  constexpr Deadline() = default;
  constexpr explicit Deadline(std::uint32_t milliseconds) : limited_(true), milliseconds_(milliseconds) {}
  bool limited_ = false;
  std::uint32_t milliseconds_ = 0;
};

}  // namespace qv
