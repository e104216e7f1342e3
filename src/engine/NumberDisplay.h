// Numbers as the calculator window shows them.
#pragma once

#include <cstdint>

#include "console/Text.h"
#include "platform/Extended.h"

// Value as fixed-point text with Decimals decimals (at most 18), at least
// Width characters: 18 significant digits first, then halves away from zero
// at the last decimal shown; a minus sign for any negative value; cut to
// Capacity characters. Used by ShowValue and the frequency rule.
ShortString<24> NumberText(const Extended& Value, int Width, int Decimals, int Capacity = 24);

// The text ShowValue writes for X of FieldKind Kind: number, unit text, one blank.
ShortString<40> ValueText(double X, uint8_t Kind);

// Writes ValueText(X, Kind) from the window's ValueColumn (43) of Row with
// DrawGlyphs. Called by the window's redraw and the formulas' result line.
void ShowValue(double X, uint8_t Kind, uint8_t Row);
