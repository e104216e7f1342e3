// The calculations of --calc: the program started once with no screen, its
// calculator windows driven with keys as a user types them, and the results
// read back from what the window shows.
#pragma once

#include <functional>

#include "host/common/Options.h"

// Where the calculator window and the main menu show the texts the
// calculations read back, in cells of the grid: the program's own layout,
// handed over by main.
struct CalcScreenLayout {
  int FirstFieldRow;         // field 1's row; field f stands on FirstFieldRow - 1 + f
  int LimitsFrom, LimitsTo;  // a field's limits text
  int LabelFrom, LabelTo;    // its label, calculator 10's joining "a" included
  int ValueFrom, ValueTo;    // its value area
  int ResultRow;             // the result line, and the hint "Esc for menu"
  int ResultLabelFrom;       // the result line's label, up to LabelTo
  int ResultValueTo;         // its value, from ValueFrom
  int HintColumn;            // the hint's first column
  int MenuItemCells;         // a main-menu item's text, "(K) " and the title
};

// What the calculations need of the program, handed in by main (no host
// touches the program's state itself): the screen's layout, where a menu
// item stands, where a calculator's editable rows end, a field's exact value
// for the JSON, keeping and restoring the values and limits the program
// starts with (each calculation starts from them), and running the program
// to its end.
struct CalcProgram {
  CalcScreenLayout Layout;
  std::function<void(int Item, int* Column, int* Row)> MenuItemPlace;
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
