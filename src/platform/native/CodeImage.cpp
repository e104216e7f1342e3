// Code addresses on a machine whose program is an image in memory.
#include <cstdint>

#include "platform/Cpu.h"

extern "C" char __executable_start;  // first byte of the program's image, from the linker

uint32_t CpuCodeOffset(const void* Address) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Address) - reinterpret_cast<uintptr_t>(&__executable_start));
}
