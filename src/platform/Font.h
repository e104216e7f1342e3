// The VGA ROM's 8x16 character set of code page 437, embedded at build time
// from the console font.
#pragma once

#include <cstdint>

// 256 glyphs of 16 bytes, glyph n at 16n, bit 7 the leftmost pixel.
extern const uint8_t BiosFontData[4096];

// BiosFontUnicode[256]: the Unicode character each code page 437 code shows
// (U+FFFD where the font names none), as the font's own table names it; the
// one table between code page 437 and Unicode. Generated at build time.
#include "BiosFontUnicode.h"

// The code page 437 code of a Unicode character, or -1; characters with two
// usual forms (micro and mu, ohm and omega) take the one code page 437 has.
// Used by the compile-time texts and, through the key table's
// Cp437FromUnicode, to type the desktop's, the terminal's and --calc's text.
constexpr int FontCodeOf(char32_t Character) {
  if (Character == 0x03BC) Character = 0x00B5;
  if (Character == 0x2126) Character = 0x03A9;
  for (int Code = 0; Code < 256; ++Code)
    if (BiosFontUnicode[Code] == Character) return Code;
  return -1;
}

// µ, the micro prefix: the character the keyboard gives for u and U, that the
// line editor takes and the entry reader reads as 1E-6, and that the hosts
// type for the key of a European layout or a script's µ.
constexpr uint8_t FontMicro = static_cast<uint8_t>(FontCodeOf(0x00B5));
static_assert(FontMicro == 0xE6, "µ is E6h in code page 437");

// The code whose glyph equals the 16 given lines, first in code order, or -1.
// Used by the BIOS read-back, the hosts' screen cells (the dumps, the
// terminal) and the terminal's double-size letters.
int FontMatch(const uint8_t Lines[16]);
