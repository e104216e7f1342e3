// The program's entry: brings the machine into the program's state.
#pragma once

#include <cstdint>

#include "console/Text.h"

// The video mode in effect when the program started. Restored at the end.
extern uint8_t InitialVideoMode;

// The ROM character set that the exit handler loads: 20 (14h, 8x16) or 18
// (12h, 8x8) when the starting screen had 41 or more rows.
extern uint8_t ExitFontLoad;

// The active display code from the display combination query.
extern uint8_t DisplayCombination;

// "DOS  .  in use" with the version's digits filled in. Shown on the main screen.
extern ShortString<14> DosVersionText;

// The steps of start-up in their order, ending in the main menu; never
// returns. Run by RunProgram.
void StartUp();

// Converts a command-line colour number: blanks, an optional sign, decimal
// digits or "$" and hex digits, nothing after; fails (false) on anything else
// or a value outside the signed 32-bit range.
bool ConvertColourNumber(const char* Text, int32_t* Value);
