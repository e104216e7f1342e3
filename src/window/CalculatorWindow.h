// The calculator window and its line editor.
#pragma once

#include <cstdint>

// Runs the window of ChosenCalculator until Esc, then restores the screen
// under it and sets ChosenCalculator to 0; Alt-X ends the program. Called by
// the main menu.
void CalculatorWindow();

// Direction 1 opens a gap at the cursor, 0 closes the cell at the cursor,
// by reading the cells back and drawing them shifted. Sets EntryChanged.
// Called by the line editor: typing in insert mode, Del and Backspace.
void ShiftField(int16_t Direction);

// Whether the line editor takes Character (code page 437, as the keyboard
// gives it) in field Field of calculator Calculator: digits, the point, the
// comma, the minus sign and the blank everywhere; E, the unit prefixes, V and
// W only on the rows that calculator allows them. Asked by the window for
// each key, and by main for the calculations of the command line.
bool FieldTakes(int Calculator, int Field, uint8_t Character);
