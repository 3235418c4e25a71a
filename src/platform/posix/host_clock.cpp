/*
 * Gives the host's local date and time in DOS fields, and waits through the console or by
 * sleeping.
 */
#include "platform/posix/host_clock.h"

#include <sys/time.h>
#include <time.h>

#include <cerrno>
#include <ctime>

namespace qv {

DosDate HostClock::date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  DosDate date;
  // tm_year counts from 1900 and tm_mon from 0.
  date.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  date.month = static_cast<std::uint8_t>(local.tm_mon + 1);
  date.day = static_cast<std::uint8_t>(local.tm_mday);
  date.weekday = static_cast<std::uint8_t>(local.tm_wday);
  return date;
}

DosTime HostClock::time() {
  // Seconds and hundredths come from one reading, so they belong together.
  timeval now{};
  ::gettimeofday(&now, nullptr);
  std::time_t seconds = now.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  DosTime time;
  time.hour = static_cast<std::uint8_t>(local.tm_hour);
  time.minute = static_cast<std::uint8_t>(local.tm_min);
  time.second = static_cast<std::uint8_t>(local.tm_sec);
  // At most 999999 / 10000 = 99.
  time.hundredths = static_cast<std::uint8_t>(now.tv_usec / 10000);
  return time;
}

void HostClock::pause(std::uint32_t milliseconds) {
  if (console_ != nullptr) {
    console_->pause(milliseconds);
    return;
  }
  // 1500 ms becomes 1 s and 500000000 ns; nanosleep takes less than a full second in the second
  // field.
  timespec left{static_cast<std::time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
  // A signal leaves the remaining time in `left`, so the sleep goes on instead of starting over.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

}  // namespace qv
