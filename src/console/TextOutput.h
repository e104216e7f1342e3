// Text on the graphics screen: the colour byte, the program's own copy of the
// font, filling cells, drawing text two ways and reading it back.
#pragma once

#include <cstdint>

#include "console/Text.h"

// The attribute with which WriteText draws: bits 0..3 the colour index, bit
// 7 XOR drawing; 156 and 157 draw highlight bars. Set by every caller of
// WriteText whose colour matters.
extern uint8_t TextColour;

// 256 glyphs of 16 bytes copied from the BIOS font, "#" replaced by the note
// glyph, F4h..F7h the title's working space. Used by DrawGlyphs and DrawTitle.
extern uint8_t PrivateFont[4096];

// The cells last read by ReadCells. Read by the entry reader, the editor and
// the copy keys.
extern ShortString<26> EntryBuffer;

// The screen row (21..23) of the field being edited, from which ReadCells
// reads. Set by the main menu and the calculator window; the copy keys point
// it at the result row for one read.
extern uint8_t CurrentRow;

// Copies the BIOS 8x16 font into PrivateFont. Called once by start-up.
void LoadPrivateFont();

// Every pixel of the cells Left..Right, Top..Bottom takes colour index
// Colour. Used for clearing screens, erasing and the highlight bars.
void ClearWindow(uint8_t Colour, uint8_t Left, uint8_t Top, uint8_t Right, uint8_t Bottom);

// Draws the text's first 80 characters from (Column, Row) with PrivateFont,
// glyph pixels 15 and the rest of each cell 0, whatever TextColour holds.
void DrawGlyphs(uint8_t Column, uint8_t Row, TextSpan Text);

// Draws the text's first 80 characters from (Column, Row) with the BIOS font
// in TextColour, filling a bar of colour 3 (156) or 2 (157) first.
void WriteText(uint8_t Column, uint8_t Row, TextSpan Text);

// The value in decimal, right-aligned in 3 characters (more when needed);
// with WithColon a ':' and two digits, for the clock's minutes and seconds.
ShortString<12> IntToText(int Value, bool WithColon);

// Fills EntryBuffer with the Count (at most 26) characters shown in cells
// Column + 1 .. Column + Count of CurrentRow; an unrecognised cell reads as a
// blank. Used by the entry reader, the line editor and the copy keys.
void ReadCells(uint8_t Column, uint8_t Count);
