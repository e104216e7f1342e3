// The screen as a terminal draws it: each cell of the display's grid as a
// character in two colours, reduced to what the terminal can show, and the
// escape sequences that bring the terminal up to date. Used by the terminal
// host; writes nothing itself, so it can be tested on strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Display.h"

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
// 16. TerminfoColours is -1 when there is no entry.
ColourDepth ChooseColourDepth(int Option, const std::string& ColourTerm, const std::string& Term, bool TerminfoRgb,
                              int TerminfoColours);

// The xterm palette index (16-255: the 6 x 6 x 6 cube and the grey ramp,
// whose values are fixed) nearest to Rgb (0xRRGGBB).
int Nearest256(uint32_t Rgb);

// The ANSI colour (0-15) nearest to Rgb, taking the sixteen at the VGA's
// values, as most terminals show them.
int Nearest16(uint32_t Rgb);

// The colour a cell's Rgb becomes at Depth: Rgb itself, or the palette index.
uint32_t ReduceColour(uint32_t Rgb, ColourDepth Depth);

// The SGR parameters that select a reduced colour as foreground or background.
std::string ColourParameters(uint32_t Reduced, ColourDepth Depth, bool Background);

// A block character and its two colours (palette indices) standing for a
// cell's picture.
struct BlockChoice {
  char32_t Character;  // space, a quadrant, a half, or an eighth block
  uint8_t Foreground;  // colour of the block's set part
  uint8_t Background;  // colour of the rest
};

// The block character whose shape, drawn in the cell's two most common
// colours, comes closest to the 8 x 16 Pixels (colour indices, line by line),
// the difference measured in Rgb (the palette's sixteen colours). Used for
// cells that hold no glyph of the font, like the double-size title's quarters.
BlockChoice ClosestBlock(const uint8_t Pixels[16][8], const uint32_t Rgb[16]);

// What the terminal shows in one cell, in palette indices.
struct TerminalCell {
  std::string Text;    // the character, UTF-8
  uint8_t Foreground;  // colour index of the character (and underline)
  uint8_t Background;  // colour index of the rest
  bool Underline;      // drawn underlined: a glyph under the key wait's underline cursor
};

// The cell at (Column, Row) as the terminal shows it: its font character;
// else, in mode 12h, a glyph with a two-line underline on pixel lines 13 and
// 14 (the key wait's cursor) as that glyph underlined; else the closest
// block character.
TerminalCell TerminalCellAt(const DisplayState& State, int Column, int Row);

// Keeps what the terminal shows and produces the output that updates it,
// rewriting only the cells that changed. The grid is centred in the terminal,
// the margins in the border colour; a terminal too small for the grid gets a
// short notice instead. Owned by the terminal host.
class TerminalScreen {
 public:
  explicit TerminalScreen(ColourDepth Depth) : Depth(Depth) {}

  // The terminal's size in cells; a change redraws everything.
  void SetSize(int Columns, int Rows);

  // The terminal's contents are unknown (just entered, or after a resume):
  // the next Update draws everything.
  void Invalidate() {
    Full = true;
    NoticeShown = false;
  }

  // The output (escape sequences and text) that brings the terminal to the
  // display's picture, or an empty string when it already shows it.
  std::string Update(const DisplayState& State);

  // The colour depth in use.
  ColourDepth Colours() const { return Depth; }

 private:
  // What was last written to one cell of the grid.
  struct Shown {
    std::string Text;
    uint32_t Foreground = 0, Background = 0;  // reduced colours
    bool Underline = false;
    bool Valid = false;
  };
  // Marks the cells whose picture changed since the last update (all of
  // them when Everything), recognises them again and keeps the picture.
  void FindChanges(const DisplayState& State, int Rows, bool Everything);

  // Appends the SGR that selects the colours and underline, where changed.
  void Select(std::string* Out, uint32_t Foreground, uint32_t Background, bool Underline);

  ColourDepth Depth;
  int TerminalColumns = 0, TerminalRows = 0;
  bool Full = true;          // redraw everything next time
  bool NoticeShown = false;  // the too-small notice is on the terminal
  int GridRows = 0;          // rows of the grid as last drawn
  uint8_t LastMode = 0xFF;
  uint8_t LastPalette[16] = {};
  uint8_t LastBorder = 0;
  std::vector<Shown> Cells;           // TextColumns x GridRows
  std::vector<TerminalCell> Content;  // each cell as last recognised
  std::vector<uint8_t> Changed;       // the cells recognised again in this update (0 or 1)
  std::vector<uint8_t> Picture;       // the display memory (or text cells) as last recognised
  // The terminal's current attributes as last selected.
  bool AttributesKnown = false;
  uint32_t CurrentForeground = 0, CurrentBackground = 0;
  bool CurrentUnderline = false;
};
