// The platform's own calls of the host, shared by its services.
#pragma once

#include <cstdint>

#include "platform/BiosKeys.h"

// Polls the host for input, then honours an end requested from outside: a
// running program is halted (CpuHalt, as ended from outside), a stopped one
// whose exit screen may wait for a key is given EndKeystroke. Called by the
// keyboard and timer services.
void PlatformPollInput();

// Has the host show the display. Called by the services before each wait,
// and by the mode set before it switches.
void PlatformPresent();

// Forgets an end or a fault asked for and not yet honoured. Called by
// PlatformReset.
void PacingReset();

// The keystroke an end from outside gives an exit screen that waits.
constexpr uint16_t EndKeystroke = KeystrokeEnter;
