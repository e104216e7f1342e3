// The calculations of --calc: the program started once with no screen, its
// calculator windows driven with keys as a user types them, and the results
// read back from what the window shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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
// and the result line's for the JSON and TSV, which characters a field's
// editor takes, how many an entry holds and the unit its value is written
// with (for the messages about a refused setting), keeping and restoring the
// values and limits the program starts with (each calculation starts from
// them), and running the program to its end.
struct CalcProgram {
  CalcScreenLayout Layout;
  std::function<void(int Item, int* Column, int* Row)> MenuItemPlace;
  std::function<int(int Calculator)> LastEditableRow;
  std::function<double(int Calculator, int Field)> FieldValue;
  std::function<double()> ResultValue;  // the value the result line last drawn shows
  // A field's value as the window writes it, with its unit, in code page 437.
  std::function<std::string(int Calculator, int Field)> FieldText;
  // Character in code page 437, as the keyboard gives it to the editor.
  std::function<bool(int Calculator, int Field, uint8_t Character)> FieldTakes;
  int EntryCharacters = 0;  // a further character replaces the last
  std::function<void()> KeepStart;
  std::function<void(int Calculator)> RestoreStart;
  // Runs the program from its start to its end: ends the process through
  // the host's Finish (main), or returns the program's status (a run in the
  // process of a fuzz target).
  std::function<int()> Run;
};

// Where the calculations read their lines and write their results and
// messages: standard input, output and error, or a fuzz target's files.
struct CalcDescriptors {
  int Input = 0, Output = 1, Messages = 2;
};

// Runs the calculation of the command line (Settings.Calculator and the
// settings in Settings.Positional), or one per line of the input when the
// calculator is "-", or lists the calculators for "list"; prints the
// results in Settings.Format. Returns the exit status (or, when the
// program's run ends the process, ends with it): 0, 1 when a setting was
// rejected (or any line of a batch failed, or the input could not be read or
// the output written), 2 for a usage error. Called by main, and in-process
// by the batch's fuzz target.
int RunCalculations(const Options& Settings, const CalcProgram& Program, const CalcDescriptors& Descriptors = {});
