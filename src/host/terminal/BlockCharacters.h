// Block characters for cells that hold no glyph of the font, like the
// quarters of the main screen's double-size title: the space, quadrant or
// half block that comes closest to the cell's picture in two colours. Used by
// the terminal's cells.
#pragma once

#include <cstdint>

#include "host/common/ScreenCells.h"

// A block character and its two colours (palette indices) standing for a
// cell's picture.
struct BlockChoice {
  char32_t Character;  // space, a quadrant, a half, or an eighth block
  uint8_t Foreground;  // colour of the block's set part
  uint8_t Background;  // colour of the rest
};

// The block character whose shape, drawn in the cell's two most common
// colours, comes closest to the 8 x 16 Pixels (colour indices, line by line),
// the difference measured in Rgb (the palette's sixteen colours). Called by
// TerminalCellAt.
BlockChoice ClosestBlock(const CellPixels Pixels, const uint32_t Rgb[16]);
