// The system timer and its tick count at 0040:006Ch.
#pragma once

#include <cstdint>

constexpr uint32_t PitClockHz = 1193182;        // timer input clock, ports 40h-43h
constexpr double TickHz = PitClockHz / 65536.0;   // about 18.2065 ticks a second
constexpr uint32_t TicksPerDay = 0x1800B0;        // the BIOS count wraps at midnight

// The low word of the BIOS tick count. Each read pumps the host, which may
// sleep until the next tick. Called by the key wait and the error tone.
uint16_t BiosTicks();
