// Reading an edited field back from the screen, validating and storing it,
// and the engine's single entry point.
#pragma once

#include <cstdint>

#include "platform/Extended.h"

// An edit is pending. Set by the line editor, cleared by UpdateCalculator and
// the main menu.
extern bool EntryChanged;

// Labels, limits texts and values must be redrawn. Set by UpdateCalculator,
// the main screen and the menu; cleared by the window's redraw pass.
extern bool RedrawFields;

// Above 0: the redraw pass rewrites the value of CurrentRow too.
extern int16_t RefreshCurrentRow;

// Which UnitMultiplier the last entry read took (1..7): the letter before its
// first V or W. Set by UpdateCalculator.
extern uint8_t UnitIndex;

// The error tone sounds. Toggled by F12 in the calculator window.
extern bool BeepEnabled;

// Reads and validates a pending entry of CurrentRow (storing it or showing
// " Error! " with the tone), then recomputes the open calculator with the
// field of CurrentRow driving. Called by the window and the help viewer.
void UpdateCalculator();

// The number conversion of bounds and entries: blanks, a sign (+, - or
// blank), digits with an optional point, an optional exponent of -4998..4998,
// nothing after. Returns 0 with Value set, or the 1-based position of the
// first bad character (1 for an empty text, Length + 1 for a text that ends
// too early, the exponent digit that passes 4998, the E of a value beyond the
// extended range) with Value 0.
// Never faults. Called by UpdateCalculator for the bounds and the entry.
int ConvertNumber(const uint8_t* Text, int Length, Extended* Value);

// The error tone (when BeepEnabled) and its pause of about 15 ticks, timed
// from LastTick. Called by UpdateCalculator when it rejects an entry.
void ErrorBeep();
