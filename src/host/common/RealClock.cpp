/*
 * Adds elapsed monotonic time to a time of day fixed once, so the count runs on past midnight
 * instead of wrapping; deadlines are measured on this same scale.
 */
#include "host/common/RealClock.h"

#include <time.h>

namespace {

uint64_t MonotonicMicroseconds() {
  timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<uint64_t>(Now.tv_sec) * 1000000 + static_cast<uint64_t>(Now.tv_nsec) / 1000;
}

}  // namespace

HostMicroseconds RealClockNow() {
  static uint64_t StartMonotonic = 0;
  static HostMicroseconds StartOfDay = 0;
  static bool Started = false;
  if (!Started) {
    Started = true;
    timespec Wall;
    clock_gettime(CLOCK_REALTIME, &Wall);
    tm Local;
    localtime_r(&Wall.tv_sec, &Local);
    StartOfDay = (static_cast<uint64_t>(Local.tm_hour) * 3600 + Local.tm_min * 60 + Local.tm_sec) * 1000000 +
                 static_cast<uint64_t>(Wall.tv_nsec) / 1000;
    StartMonotonic = MonotonicMicroseconds();
  }
  return StartOfDay + (MonotonicMicroseconds() - StartMonotonic);
}

int MillisecondsUntil(HostMicroseconds Deadline, int Limit) {
  if (Deadline == NoDeadline) return Limit;
  HostMicroseconds Now = RealClockNow();
  // Rounds up: 1 microsecond left gives 1 ms, not 0, so a wait does not end early.
  uint64_t Left = Deadline > Now ? (Deadline - Now + 999) / 1000 : 0;
  // A negative Limit skips this cap, leaving the full remaining time.
  if (Limit >= 0 && Left > static_cast<uint64_t>(Limit)) return Limit;
  return static_cast<int>(Left);
}
