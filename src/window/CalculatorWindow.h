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
