// The time of the real machine as a host gives it to the platform.
#pragma once

#include "platform/Host.h"

// Microseconds since the local midnight before the first call: the wall
// clock at the first call, then the monotonic clock, so that a change of the
// system time or of daylight saving does not make the tick count jump.
// Called by the desktop and terminal hosts' Now().
HostMicroseconds RealClockNow();

// How many milliseconds from now until Deadline: 0 when it has passed, -1 for
// NoDeadline, at most Limit (-1: no limit). For the hosts' waits.
int MillisecondsUntil(HostMicroseconds Deadline, int Limit);
