// The calculator window and its line editor.
#pragma once

#include <cstdint>

#include "console/Text.h"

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
