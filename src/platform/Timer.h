// The system timer and its tick count at 0040:006Ch, computed from the host's
// time.
#pragma once

#include <cstdint>

#include "platform/Host.h"

// The low word of the BIOS tick count. Returns at once when the count moved
// since the previous read, or when input moved since then (a keystroke came
// into the buffer or went to the program, or the shift state changed): the
// key wait's read after a key must not sleep. Otherwise the display is
// presented and the host waits until the next tick (or the one TimerIdleFor
// named) or input. This one rule keeps a polling program idle. Called by the
// key wait and the error tone.
uint16_t BiosTicks();

// The caller's next polling pass acts only once the count has moved Ticks
// from the last read, or input has come: the next read's sleep, if it
// sleeps, may last until then instead of to the next tick. Holds for that
// one read. Called by the key wait after each pass, so that a host waiting
// in a menu wakes when the cursor's phase turns, not at every tick.
void TimerIdleFor(uint16_t Ticks);

// The BIOS tick count since midnight as last read (read once when it never
// was), as DOS derives the time of day from it. Called by DosGetTime.
uint32_t TimerCount();

// Forgets the reads so far. Called by PlatformReset.
void TimerReset();
