// Letters drawn at double width and height, as the main screen's title is,
// which block characters would draw illegibly: recognised from the pixels of
// 2 x 2 cells, so that the terminal's screen shows their text in bold. The
// screen's search for them over the changed rows is in DoubleSizeLetters.cpp
// too.
#pragma once

#include <cstdint>

#include "platform/Host.h"

// The character drawn at double width and height over the 2 x 2 cells from
// (Column, Row): its code, with its colours; -1 when the 16 x 32 pixels are
// not a glyph of the font (other than a blank or a full block) with every
// pixel doubled both ways, in two colours. Used by the terminal's screen.
int DoubleSizeGlyphAt(const DisplayState& State, int Column, int Row, uint8_t* Foreground, uint8_t* Background);
