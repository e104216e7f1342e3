// One cell of the display's grid as the terminal shows it: its font
// character in two colours, a glyph under the key wait's underline cursor as
// that glyph underlined, or else a block character. Used by the terminal's
// screen.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Host.h"

// What the terminal shows in one cell, in palette indices.
struct TerminalCell {
  std::string Text;    // the character, UTF-8
  uint8_t Foreground;  // colour index of the character (and underline)
  uint8_t Background;  // colour index of the rest
  bool Underline;      // drawn underlined: a glyph under the key wait's underline cursor
  bool Bold = false;   // drawn bold: the text of double-size letters
  bool Block = false;  // no glyph of the font: a block character stands for the picture
};

// The cell at (Column, Row) as the terminal shows it: its font character;
// else, in mode 12h, a glyph with a two-line underline on pixel lines 13 and
// 14 (the key wait's cursor) as that glyph underlined; else the closest
// block character. Used by the terminal's screen for every changed cell.
TerminalCell TerminalCellAt(const DisplayState& State, int Column, int Row);
