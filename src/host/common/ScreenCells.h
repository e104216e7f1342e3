// The screen as a grid of cells seen by a person: which character each cell
// shows and in which two colours. Used by the screen dumps, --calc's reading
// of the window and the terminal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Host.h"

struct ScreenCell {
  int Code;            // code page 437 code shown, or -1 when the cell holds no glyph of the font
  uint8_t Foreground;  // colour index of the glyph's pixels (both equal for a one-colour cell)
  uint8_t Background;  // colour index of the rest
};

// The colour indices of the pixels of cell (Column, Row) in mode 12h, line by
// line. The one reader of a cell's pixels, for the dumps and the terminal.
using CellPixels = uint8_t[GlyphHeight][GlyphWidth];
void ReadCellPixels(const DisplayState& State, int Column, int Row, CellPixels Pixels);

// The cell at (Column, Row): in mode 12h recognised from its pixels in
// whatever two colours it is drawn (the most common colour taken as the
// background first); in text mode from its character and attribute.
ScreenCell ReadScreenCell(const DisplayState& State, int Column, int Row);

// UTF-8 for what a cell shows: its font character, a blank for the blank
// glyphs, U+FFFD when it holds no glyph.
std::string CellUtf8(const ScreenCell& Cell);

// The whole screen as text: one line per row, 80 cells each; a cell that
// holds no glyph of the font is U+FFFD, or with UnreadableAsBlank a blank.
std::string ScreenText(const DisplayState& State, bool UnreadableAsBlank = false);

// The whole screen's colours: per row, 80 cells of two hex digits
// (foreground, background) separated by blanks.
std::string ScreenAttributes(const DisplayState& State);
