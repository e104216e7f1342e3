// The calculations of --calc: the program started once with no screen, its
// calculator windows driven with keys as a user types them, and the results
// read back from what the window shows.
#pragma once

#include <functional>

#include "host/common/Options.h"

// What the calculations need of the program, handed in by main (no host
// touches the program's state itself): where a calculator's editable rows
// end, a field's exact value for the JSON, keeping and restoring the values
// and limits the program starts with (each calculation starts from them),
// and running the program to its end.
struct CalcProgram {
  std::function<int(int Calculator)> LastEditableRow;
  std::function<double(int Calculator, int Field)> FieldValue;
  std::function<void()> KeepStart;
  std::function<void(int Calculator)> RestoreStart;
  std::function<int()> Run;  // does not return: the program's end ends the process
};

// Runs the calculation of the command line (Settings.Calculator and the
// settings in Settings.Positional), or one per line of standard input when
// the calculator is "-", or lists the calculators for "list"; prints the
// results in Settings.Format. Returns the exit status: 0, 1 when a setting
// was rejected (or any line of a batch failed), 2 for a usage error.
// Called by main.
int RunCalculations(const Options& Settings, const CalcProgram& Program);
