// The main menu: the home screen and the program's outer loop.
#pragma once

#include <cstdint>

// The CalculatorId under the highlight bar (1..12); also the calculator an
// open window works on.
extern int16_t HighlightedItem;

// The item that shows the bar on screen; when it differs from HighlightedItem
// the bar is moved.
extern int16_t BarItem;

// The calculator whose window opens in the next pass, 0 for none; the window
// sets it back to 0 when it closes.
extern int16_t ChosenCalculator;

// Below 16: the colour number just set by F9..F12, to apply and label; 17:
// apply without a label (start); 20: the label is shown and goes next pass.
extern int16_t ColourChanged;

// The whole main screen is drawn again at the start of the next pass. Set by
// the help viewer when it closes.
extern bool MainScreenStale;

// Paints the whole main screen. Also called by the calculator window after
// the help viewer. Sets RedrawFields and leaves TextColour at 13.
void DrawMainScreen();

// The outer loop; never returns. Called by start-up.
[[noreturn]] void RunMainMenu();
