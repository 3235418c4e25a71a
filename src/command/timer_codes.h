#pragma once
#include <cstdint>

namespace qv {

// The time and date a [T] line waits for.
struct CommandTimer {
  std::int16_t hours = 0;
  std::int16_t minutes = 0;
  std::int16_t seconds = 0;
  std::int16_t year = 0;  // two digits
  std::int16_t month = 0;
  std::int16_t day = 0;
};

// The command timer's record and whether a wait is on, which the clock
// services ask so that the blanker stays away from the timer screen. The
// codes [T] and [B] that set them are not built yet.
class TimerCodes {
 public:
  bool armed() const { return timerSet_; }
  // Every translation starts with no wait on.
  void startTranslation() {
    timer_ = {};
    timerSet_ = false;
  }

 private:
  CommandTimer timer_;
  bool timerSet_ = false;
};

}  // namespace qv
