// Random bytes, from what the machine offers (each build names its source).
#pragma once

#include <cstddef>
#include <cstdint>

// Fills Bytes with Count random bytes (at most 256); false when the machine
// has none to give now. Called by the DOS layer for scratch file names.
bool PlatformRandomBytes(uint8_t* Bytes, size_t Count);
