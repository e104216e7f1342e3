/*
 * Paints a window surface the caller has already locked where needed: the margins in one
 * ready-mapped colour, and picture areas enlarged by a whole factor, their colours mapped on the
 * way.
 */
#include "host/desktop/PictureScale.h"

#include <cstring>

bool CanCopyScaled(const SDL_Surface* Surface) { return Surface->format->BytesPerPixel == 4; }

void CopyScaled(SDL_Surface* Surface, const uint32_t* Picture, int Width, int Left, int Top, int Right, int Bottom,
                int X, int Y, int Scale) {
  // The complement of the first pixel cannot equal it, so LastMapped is set before its first use;
  // the area must hold at least one pixel.
  uint32_t LastColour = ~Picture[Top * Width + Left], LastMapped = 0;  // frames have few colours: map each run once
  size_t RowBytes = static_cast<size_t>(Right - Left) * Scale * sizeof(uint32_t);
  for (int Row = Top; Row < Bottom; ++Row) {
    auto* Line = static_cast<uint8_t*>(Surface->pixels) + static_cast<size_t>(Y + Row * Scale) * Surface->pitch;
    // Counted in pixels, unlike the pitch, which is in bytes: X 10, Left 3 and Scale 2 start at
    // pixel 16.
    uint32_t* First = reinterpret_cast<uint32_t*>(Line) + X + Left * Scale;
    uint32_t* To = First;
    for (const uint32_t *From = &Picture[Row * Width + Left], *End = From + (Right - Left); From < End; ++From) {
      if (*From != LastColour) {
        LastColour = *From;
        LastMapped = SDL_MapRGB(Surface->format, LastColour >> 16, LastColour >> 8 & 0xFF, LastColour & 0xFF);
      }
      for (int Copy = 0; Copy < Scale; ++Copy) *To++ = LastMapped;
    }
    // Copies only RowBytes, so window pixels beside the area keep what they show; at Scale 1
    // nothing is left to copy.
    for (int Copy = 1; Copy < Scale; ++Copy)
      std::memcpy(reinterpret_cast<uint8_t*>(First) + Copy * Surface->pitch, First, RowBytes);
  }
}

void FillMargins(SDL_Surface* Surface, const SDL_Rect& Picture, uint32_t Colour) {
  const SDL_Rect Margins[] = {
      {0, 0, Surface->w, Picture.y},                                                      // above
      {0, Picture.y + Picture.h, Surface->w, Surface->h - Picture.y - Picture.h},         // below
      {0, Picture.y, Picture.x, Picture.h},                                               // left
      {Picture.x + Picture.w, Picture.y, Surface->w - Picture.x - Picture.w, Picture.h},  // right
  };
  // A picture that reaches an edge leaves an empty margin there, which is skipped.
  for (const SDL_Rect& Margin : Margins)
    if (Margin.w > 0 && Margin.h > 0) SDL_FillRect(Surface, &Margin, Colour);
}
