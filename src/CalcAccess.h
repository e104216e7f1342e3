// The program's side of --calc, which main hands to the calculations: the
// one place that reads the program's layout, tables and state for them.
#pragma once

#include "host/script/CalcHost.h"

// The window's layout and the main menu's places, a calculator's editable
// rows, a field's stored value and written text, the result line's value,
// what a field's editor takes and how many characters an entry holds; the
// values and limits kept at start and restored for each calculation; and a
// run that ends the process with the program's exit status. Called by main,
// and by the batch's fuzz target, which gives it a run that returns.
CalcProgram CalculatorAccess();
