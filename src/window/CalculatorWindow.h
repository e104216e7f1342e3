// The calculator window and its line editor.
#pragma once

#include <cstdint>

#include "console/Text.h"

// Columns of the value area: the editor types in 43..66 and the cursor never
// goes further right than 66; only 43..65 take a shifted character, so an
// entry holds LastTypingColumn - FirstValueColumn + 1 characters and a
// further one replaces the last. Used by the window, and by main for the
// calculations of the command line.
constexpr int16_t FirstValueColumn = 43, LastTypingColumn = 65;

// Runs the window of ChosenCalculator until Esc, then restores the screen
// under it and sets ChosenCalculator to 0; Alt-X ends the program. Called by
// the main menu.
void CalculatorWindow();

// Direction 1 opens a gap at the cursor, 0 closes the cell at the cursor,
// by reading the cells back and drawing them shifted. Sets EntryChanged.
void ShiftField(int16_t Direction);

// The "a" drawn at column 25 of row 23 in calculator 10, which joins the
// limits text "   Isotropic " and the label "ntenna path loss" into one phrase.
extern const ShortString<1> LabelJoin;

// Whether field Field of the open calculator has LabelJoin before its label.
// Asked by the window's drawing and the copy key.
bool LabelJoined(int Field);

// Whether the line editor takes Character (code page 437, as the keyboard
// gives it) in field Field of calculator Calculator: digits, the point, the
// comma, the minus sign and the blank everywhere; E, the unit prefixes, V and
// W only on the rows that calculator allows them. Asked by the window for
// each key, and by main for the calculations of the command line.
bool FieldTakes(int Calculator, int Field, uint8_t Character);
