// The picture into the window's pixels at a whole scale: a row of window
// pixels made once from a row of the picture, then copied for the rows below
// it that show the same picture row.
#pragma once

#include <SDL.h>

#include <cstdint>

// Whether CopyScaled can draw into Surface: four bytes a pixel.
bool CanCopyScaled(const SDL_Surface* Surface);

// Draws rows Top..Bottom - 1 and columns Left..Right - 1 of Picture
// (0xRRGGBB, Width pixels a row) into Surface, each picture pixel a Scale x
// Scale square, the picture's top left corner at (X, Y). Called by the
// desktop host's present.
void CopyScaled(SDL_Surface* Surface, const uint32_t* Picture, int Width, int Left, int Top, int Right, int Bottom,
                int X, int Y, int Scale);

// Fills what Surface shows around Picture (the picture's place in it) with
// Colour (of the surface's format): the border, and nothing the picture
// covers, which is drawn next. Called by the desktop host's present.
void FillMargins(SDL_Surface* Surface, const SDL_Rect& Picture, uint32_t Colour);
