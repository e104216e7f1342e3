// Stand-in for the VGA BIOS video services (interrupt 10h) that the program
// uses. Each works on Display and gives the results the program relies on.
#pragma once

#include <cstdint>

#include "platform/Display.h"

// 00h: set the video mode (TextMode or GraphicsMode); clears the screen,
// loads the default palette, border 0, text position (0, 0). Called by
// start-up, the exit handler and PlatformReset (the mode at power-on).
void BiosSetMode(uint8_t Mode);

// 0Fh: the current video mode. Called by start-up.
uint8_t BiosVideoMode();

// 05h: select the active display page. Only page 0 exists. Called by start-up
// and the exit handler.
void BiosSelectPage(uint8_t Page);

// 02h: set the text position on page 0. Called by the text layer and the key
// wait's cursor.
void BiosSetCursor(uint8_t Column, uint8_t Row);

// 08h: the character at the text position. In mode 12h it is recognised from
// the pixels: a bit set wherever the colour index is not 0, compared with the
// 8x16 font in code order; the first glyph that matches, else 0.
uint8_t BiosReadCharacter();

// 06h with a line count of 0: blanks the window of cells (Left, Top)..(Right,
// Bottom). In mode 12h the pixels take colour index Colour & 15; in text mode
// the cells become blanks with attribute Colour. Clipped to the screen.
void BiosClearWindow(uint8_t Colour, uint8_t Left, uint8_t Top, uint8_t Right, uint8_t Bottom);

// 13h/01h: writes Length characters from (Column, Row) on page 0 in one
// attribute and leaves the text position after them. In mode 12h bit 7 of the
// attribute selects XOR drawing, else glyph pixels take the colour (bits 0..3)
// and the rest of each cell colour 0. Characters past the end of the row, or
// below the screen memory, are dropped.
void BiosWriteString(const uint8_t* Text, int Length, uint8_t Column, uint8_t Row, uint8_t Attribute);

// 10h/00h: palette register Register (0..15) := Value (6-bit EGA colour).
void BiosSetPaletteRegister(uint8_t Register, uint8_t Value);

// 10h/01h: border (overscan) register := Value.
void BiosSetBorder(uint8_t Value);

// 11h/30h: font information. Returns the address of the 8x16 ROM font (256
// glyphs of 16 bytes) and sets RowsMinusOne to the text rows on screen minus one.
const uint8_t* BiosFontInformation(uint8_t* RowsMinusOne);

// 11h/14h and 11h/12h: load the ROM 8x16 (Subfunction 14h, 25 rows) or 8x8
// (12h, 50 rows) character set into block 0 in text mode.
void BiosLoadRomFont(uint8_t Subfunction);

// 1Ah/00h: the active display combination code (8 = VGA with analog colour).
uint8_t BiosDisplayCombination();
