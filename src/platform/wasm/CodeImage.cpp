// Code addresses in WebAssembly: a call site's number (CallSite.h) is its own offset.
#include <cstdint>

#include "platform/Cpu.h"

uint32_t CpuCodeOffset(const void* Address) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Address)); }
