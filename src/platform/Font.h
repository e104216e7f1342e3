// The VGA ROM's 8x16 character set of code page 437, embedded at build time
// from the console font.
#pragma once

#include <cstdint>

// 256 glyphs of 16 bytes, glyph n at 16n, bit 7 the leftmost pixel.
extern const uint8_t BiosFontData[4096];

// The Unicode character each code page 437 code shows (U+FFFD where the font
// names none). Used by the hosts to show and dump text.
extern const char32_t BiosFontUnicode[256];

// The code whose glyph equals the 16 given lines, first in code order, or -1.
// Used by the BIOS read-back and the screen dumps.
int FontMatch(const uint8_t Lines[16]);
