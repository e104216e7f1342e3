// The fixed pieces of the screen: colour scheme, double-size title, boxes,
// the clock and the places of the main-menu items.
#pragma once

#include <cstdint>

#include "console/Text.h"

// The two colour numbers, 0..15 each: indexes into BackgroundPalette and
// MenuPalette. Set from the command line at start-up and by F9..F12.
extern int16_t BackgroundColour;  // default 10
extern int16_t MenuColour;        // default 2

// Palette values (6-bit EGA) for the screen background and the panels.
extern const uint8_t BackgroundPalette[16];
extern const uint8_t MenuPalette[16];

// The title drawn at double size on the main screen.
extern const ShortString<23> TitleText;

// The twelve main-menu items, 32 characters each, index CalculatorId 1..12.
extern const ShortString<32> MenuItemText[13];

// Sets palette register Register to Value; for every register but 0 the
// border follows BackgroundPalette[BackgroundColour].
void SetPaletteRegister(uint8_t Register, uint8_t Value);

// The widened glyph line: each bit of the 4-bit Nibble becomes two pixels.
// Used by DrawTitle.
uint8_t WidenNibble(uint8_t Nibble);

// Draws TitleText at double width and height on rows 2..3, columns 17..62.
void DrawTitle();

// Clears a panel to colour 0 (one column wider on each side, and the three
// pixel lines above it) and frames it with double lines cornered at the cells given.
void DrawBox(int16_t Left, int16_t Top, int16_t Right, int16_t Bottom);

// Writes the time of day at column 70 of row 29 in TextColour 157, and
// leaves TextColour at 157.
void ShowClock();

// The place of menu item Item (1..12): column 7 for items 1..6 and 41 for
// 7..12, row 9 + (Item - 1) mod 6. Used by the menu's drawing, and handed by
// main to --calc, which reads the titles there.
constexpr uint8_t MenuItemColumn(int Item) { return static_cast<uint8_t>((Item / 7) * 34 + 7); }
constexpr uint8_t MenuItemRow(int Item) { return static_cast<uint8_t>((Item - 1) % 6 + 9); }

// Writes menu item Item (1..12) at its place in the current TextColour.
// Called by the main menu.
void DrawMenuItem(int16_t Item);
