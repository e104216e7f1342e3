// The calculations of --calc: the program started once with no screen, its
// calculator windows driven with keys as a user types them, and the results
// read back from what the window shows.
#pragma once

#include "host/common/Options.h"

// Runs the calculation of the command line (Settings.Calculator and the
// settings in Settings.Positional), or one per line of standard input when
// the calculator is "-", or lists the calculators for "list"; prints the
// results in Settings.Format. Returns the exit status: 0, 1 when a setting
// was rejected (or any line of a batch failed), 2 for a usage error.
// Called by main.
int RunCalculations(const Options& Settings);
