// The program's exit procedure and the ways the program ends.
#pragma once

#include <cstdint>

// The code with which the program is ending: 0 normal, 1..3 a failed
// start-up check, anything else a run-time error's code.
extern int16_t ExitCode;

// Where a run-time error happened, or none (FaultAddressKnown false): an
// offset from the start of the program's image, split into its high and low
// 16-bit halves. For an error of the arithmetic (200, 205, 207) it is the
// return address of the call to the operation that faulted, so it lies in the
// code that asked for the operation (a formula, the number display; the
// platform for the script host's <Fault-N> token); for
// RunError, the return address of RunError's call.
extern bool FaultAddressKnown;
extern uint16_t FaultSegment, FaultOffset;

// An exit procedure, and the one installed now; the program's end runs the
// installed procedure until none is left.
using ExitProcedure = void (*)();
extern ExitProcedure ExitProc;

// The exit procedure that was installed before the program's own. Set by
// start-up, reinstated by ExitHandler.
extern ExitProcedure SavedExitHandler;

// Shows the reason for an abnormal end and waits for a key, then gives back
// the starting text screen. Runs exactly once, as the installed exit procedure.
void ExitHandler();

// Ends the program at once with Code (0 for Alt-X, 1..3 for a failed check).
[[noreturn]] void EndProgram(int16_t Code);

// Ends the program at once with run-time error Code, at the caller's address.
[[noreturn]] void RunError(int16_t Code);

// Runs the program from start-up to its end, then the exit procedures;
// returns the process status: 0 for a normal end, else the exit code. Called
// by main.
int RunProgram();
