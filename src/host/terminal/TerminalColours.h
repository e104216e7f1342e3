// The colours a terminal can show: its depth (24-bit, xterm's 256, the
// sixteen ANSI colours or their first eight), the palette colour that stands
// for an RGB value, and the SGR parameters that select it. Used by the
// terminal's screen and cells.
#pragma once

#include <cstdint>
#include <string>

// How many colours the terminal shows.
enum class ColourDepth {
  Direct,   // 24-bit RGB (SGR 38;2 and 48;2)
  Indexed,  // xterm's 256-colour palette (SGR 38;5 and 48;5)
  Basic,    // the sixteen ANSI colours (SGR 30-37, 90-97 and 40-47, 100-107)
  Eight,    // the eight ANSI colours (SGR 30-37 and 40-47), as TERM=xterm and linux claim
};

// The colour depth to draw with: Option (24, 256 or 16 from --colours; 0 for
// none) first; else 24-bit when ColourTerm ($COLORTERM) says truecolor or
// 24bit or the terminfo entry has the RGB flag; else 256 when the entry has
// that many colours (or, without an entry, Term names a 256color type); else
// 8 when the entry has fewer than 16; else 16. TerminfoColours is -1 when
// there is no entry. Called by CreateTerminalHost.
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

// The ANSI colour that stands for Rgb where the terminal has only the
// sixteen (Sixteen) or the first eight: a grey the nearest grey, any other
// colour the one of its hue (red, yellow, green, cyan, blue or magenta, a hue
// halfway between two going to the later, so that brown is yellow), of the
// two brightnesses the nearer. No colour turns grey, and each of the VGA's
// sixteen goes to its ANSI namesake.
int AnsiOfHue(uint32_t Rgb, bool Sixteen);

// The colour a cell's Rgb becomes at Depth: Rgb itself, the nearest of the
// 256, or the ANSI colour of its hue. Used by the terminal's screen for each
// palette colour and the border.
uint32_t ReduceColour(uint32_t Rgb, ColourDepth Depth);

// The SGR parameters that select a reduced colour as foreground or
// background. Used by the terminal's screen.
std::string ColourParameters(uint32_t Reduced, ColourDepth Depth, bool Background);
