// The colours a terminal can show: its depth (24-bit, xterm's 256 or the
// sixteen ANSI colours), the palette colour nearest to an RGB value, and the
// SGR parameters that select it. Used by the terminal's screen and cells.
#pragma once

#include <cstdint>
#include <string>

// How many colours the terminal shows.
enum class ColourDepth {
  Direct,   // 24-bit RGB (SGR 38;2 and 48;2)
  Indexed,  // xterm's 256-colour palette (SGR 38;5 and 48;5)
  Basic,    // the sixteen ANSI colours (SGR 30-37, 90-97 and 40-47, 100-107)
};

// The colour depth to draw with: Option (24, 256 or 16 from --colours; 0 for
// none) first; else 24-bit when ColourTerm ($COLORTERM) says truecolor or
// 24bit or the terminfo entry has the RGB flag; else 256 when the entry has
// that many colours (or, without an entry, Term names a 256color type); else
// 16. TerminfoColours is -1 when there is no entry. Called by
// CreateTerminalHost.
ColourDepth ChooseColourDepth(int Option, const std::string& ColourTerm, const std::string& Term, bool TerminfoRgb,
                              int TerminfoColours);

// The squared distance of two colours (0xRRGGBB) in RGB: what the nearest
// palette colour and the closest block character are chosen by.
int SquaredDistance(uint32_t A, uint32_t B);

// The xterm palette index (16-255: the 6 x 6 x 6 cube and the grey ramp,
// whose values are fixed) nearest to Rgb (0xRRGGBB).
int Nearest256(uint32_t Rgb);

// The ANSI colour (0-15) nearest to Rgb, taking the sixteen at the VGA's
// values, as most terminals show them.
int Nearest16(uint32_t Rgb);

// The colour a cell's Rgb becomes at Depth: Rgb itself, or the palette index.
// Used by the terminal's screen for each palette colour and the border.
uint32_t ReduceColour(uint32_t Rgb, ColourDepth Depth);

// The SGR parameters that select a reduced colour as foreground or
// background. Used by the terminal's screen.
std::string ColourParameters(uint32_t Reduced, ColourDepth Depth, bool Background);
