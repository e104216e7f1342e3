// The program's side of --calc, handed to the calculations by main (and by
// the batch's fuzz target): the one place that sees both the program and
// the script host's calculations.
#pragma once

#include "host/script/CalcHost.h"

// The window's layout and the menu's places, a calculator's last editable
// row and its stored values, the values and limits kept at start and put
// back for each calculation, and the program's run to the process's end
// (DosExit). Called by main; the fuzz target replaces the run with one that
// returns.
CalcProgram CalculatorAccess();
