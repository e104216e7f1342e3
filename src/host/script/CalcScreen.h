// What the calculator window and the main menu show, read back from the
// display as the program itself reads cells, for --calc: the fields' texts,
// the result line, whether an entry was refused, the menu's titles.
#pragma once

#include <functional>
#include <string>

#include "host/script/CalcHost.h"

// Takes where the window and the menu show their texts from the program
// (Program.Layout, Program.MenuItemPlace). Called by RunCalculations before
// anything is read or typed.
void UseCalcScreenLayout(const CalcProgram& Program);

// The row of Field (1-3) in the calculator window, and the field of Row.
int CalcFieldRow(int Field);
int CalcFieldOfRow(int Row);

// A field or the result line as the window shows it.
struct ShownLine {
  std::string Label;   // without its padding dots (calculator 10's joining "a" kept)
  std::string Limits;  // the limits text; empty for the result line
  std::string Number;  // the value's digits, "100.0" of "100.0 W"
  std::string Unit;    // the unit text after them, "W"; may be empty
};

// What an open calculator window shows: its three fields, each with the
// exact value the program stores for it, and the result line with the exact
// value it was drawn from (HasResult false for calculators without one).
struct CalcRecord {
  int Calculator = 0;  // CalculatorId
  ShownLine Fields[3];
  double Values[3] = {};
  bool HasResult = false;
  ShownLine Result;
  double ResultValue = 0;
};

// The window of Calculator as it shows now, with the values that
// FieldValue(Calculator, Field) gives and the result line's ResultValue.
// Called by the calculation's Read step after the window was opened afresh
// (the cursor on field 1).
CalcRecord ReadRecord(int Calculator, const std::function<double(int Calculator, int Field)>& FieldValue,
                      double ResultValue);

// The label of the field on Row, read in the highlight bar's two colours when
// the cursor stands on it. Called for a rejected setting's message.
std::string ShownLabel(int Row, bool Highlighted);

// The limits text on Row. Called for a rejected setting's message.
std::string ShownLimits(int Row);

// The value on Row with its unit, as the window shows it ("15.00 mW").
// Called for the warning about a comma, once the entry was shown again.
std::string ShownValue(int Row);

// The unit text of a value as the window writes it in code page 437 ("dBm"
// of "30.00 dBm"; empty for a plain number). Called for the message about a
// refused setting.
std::string ValueUnit(const std::string& ValueText);

// Whether cell Index of Row's value area (counted from its first column) is
// blank. Called to check that the field took the character typed there.
bool ValueCellBlank(int Row, int Index);

// The cells of Row's value area up to its last character that is not blank:
// what must be blanked before a setting is typed. Called by the key sequence.
int ShownValueCells(int Row);

// Whether the row shows the window's " Error! " after an entry was
// confirmed. Called at every look at the clock while the entry is judged.
bool ErrorShown(int Row);

// Whether a calculator window is open: its hint "Esc for menu" stands on the
// result row. Called before its results are read.
bool WindowShown();

// The main menu's item titles (after "(K) "), Titles[1..12]. Called once, on
// the main screen.
void ReadMenuTitles(std::string Titles[13]);
