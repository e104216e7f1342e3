// The processor as the program sees it: the way a run of the program stops
// (a halt, or a run-time error of its arithmetic, platform/Extended).
#pragma once

#include <cstdint>

struct CpuStop {
  bool Fault;        // a run-time error of the arithmetic
  int Code;          // its run-time error code: 200, 205, 207
  uint32_t Address;  // offset, in the program's image, of the return address of the faulting operation's call
  bool FromOutside;  // halted because an end was asked for from outside (PlatformRequestEnd)
};

// Runs Body until it calls CpuHalt or an operation of the arithmetic faults;
// CpuRun then returns how it stopped. Called once by the program's entry.
CpuStop CpuRun(void (*Body)());

// Stops the running Body at once; CpuRun returns. Called when the program
// ends (FromOutside false), and by the platform for an end asked for from
// outside (true).
[[noreturn]] void CpuHalt(bool FromOutside = false);

// Stops the running Body with run-time error Code, raised by the operation
// called from Caller (a code address). Called by the arithmetic only; outside
// CpuRun (a unit test calling a procedure directly) it aborts.
[[noreturn]] void CpuFault(int Code, const void* Caller);

// Whether a Body is running under CpuRun (false once the program has stopped
// and its exit procedures run). Asked before ending the program from outside.
bool CpuRunning();

// Offset of a code address (CPU_CALLER, from CallSite.h) from the start of
// the program's image: what the exit handler shows as the error address.
// Each build has its own (platform/native, platform/wasm). Called by CpuFault
// and RunError.
uint32_t CpuCodeOffset(const void* Address);
