// The processor as the program sees it: the numeric coprocessor's control
// word, and the way a run of the program stops (a halt, or a trapped fault).
#pragma once

#include <cstdint>

// 64-bit mantissa, round to nearest, invalid operation, division by zero and
// overflow unmasked; underflow, denormal and inexact masked.
constexpr uint16_t ProgramFpuControl = 0x0372;

// Loads ProgramFpuControl into the x87 control word. Called by start-up.
void CpuPrepareFpu();

// The x87 control word now in force.
uint16_t CpuFpuControl();

// Masks every x87 exception and clears pending ones, for code that must not
// trap (the number conversion); returns the control word to restore.
uint16_t CpuMaskFpuFaults();
void CpuRestoreFpu(uint16_t Control);

struct CpuStop {
  bool Fault;         // a run-time error trapped by the processor
  int Code;           // its run-time error code: 200, 205, 207
  uint32_t Address;   // offset of the faulting instruction from the start of the program's code
  bool FromOutside;   // halted because an end was asked for from outside (PlatformRequestEnd)
};

// Runs Body until it calls CpuHalt or a floating-point (or integer division)
// fault traps; the fault arrives as SIGFPE, whose handler only notes it and
// returns here. Called once by the program's entry.
CpuStop CpuRun(void (*Body)());

// Stops the running Body at once; CpuRun returns. Called when the program
// ends (FromOutside false), and by the platform for an end asked for from
// outside (true).
[[noreturn]] void CpuHalt(bool FromOutside = false);

// Whether a Body is running under CpuRun (false once the program has stopped
// and its exit procedures run). Asked before ending the program from outside.
bool CpuRunning();

// Offset of a code address from the start of the program's code.
uint32_t CpuCodeOffset(const void* Address);
