#include "host/window/WindowVideo.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest whole multiple of the picture (Width x Height) that fits the
// window's OutWidth x OutHeight pixels, centred; a window smaller than the
// picture shrinks it.
SDL_Rect FittedPicture(int Width, int Height, int OutWidth, int OutHeight) {
  int Scale = std::min(OutWidth / Width, OutHeight / Height);
  SDL_Rect Target;
  if (Scale >= 1) {
    Target = {0, 0, Width * Scale, Height * Scale};
  } else if (OutWidth * Height < OutHeight * Width) {
    Target = {0, 0, OutWidth, OutWidth * Height / Width};
  } else {
    Target = {0, 0, OutHeight * Width / Height, OutHeight};
  }
  Target.x = (OutWidth - Target.w) / 2;
  Target.y = (OutHeight - Target.h) / 2;
  return Target;
}

// The window pixels that show Changed of the picture drawn at Target.
SDL_Rect WindowArea(const PictureArea& Changed, const SDL_Rect& Target, int Width, int Height) {
  SDL_Rect Area = {Target.x + Changed.Left * Target.w / Width, Target.y + Changed.Top * Target.h / Height, 0, 0};
  Area.w = Target.x + (Changed.Right * Target.w + Width - 1) / Width - Area.x;
  Area.h = Target.y + (Changed.Bottom * Target.h + Height - 1) / Height - Area.y;
  return Area;
}

// Copies Area of the window from the picture drawn at Target: nearest
// neighbour, each window pixel taking the picture pixel it falls on.
void CopyScaled(const std::vector<uint32_t>& Pixels, int Width, int Height, const SDL_Rect& Target,
                const SDL_Rect& Area, SDL_Surface* Surface) {
  const int Bytes = Surface->format->BytesPerPixel;
  uint32_t LastColour = ~Pixels[0], LastMapped = 0;  // frames have few colours: map each run once
  std::vector<int> SourceColumn(static_cast<size_t>(Area.w));
  for (int X = 0; X < Area.w; ++X) SourceColumn[X] = (Area.x + X - Target.x) * Width / Target.w;
  for (int Y = Area.y; Y < Area.y + Area.h; ++Y) {
    const uint32_t* From = &Pixels[static_cast<size_t>((Y - Target.y) * Height / Target.h) * Width];
    auto* To = static_cast<uint8_t*>(Surface->pixels) + Y * Surface->pitch + Area.x * Bytes;
    for (int X = 0; X < Area.w; ++X, To += Bytes) {
      uint32_t Colour = From[SourceColumn[X]];
      if (Colour != LastColour) {
        LastColour = Colour;
        LastMapped = SDL_MapRGB(Surface->format, Colour >> 16, Colour >> 8 & 0xFF, Colour & 0xFF);
      }
      if (Bytes == 4) {
        *reinterpret_cast<uint32_t*>(To) = LastMapped;
      } else {
        std::memcpy(To, &LastMapped, static_cast<size_t>(Bytes));  // the value's low bytes, little-endian
      }
    }
  }
}

}  // namespace

void WindowVideo::Draw(PictureArea Changed) {
  SDL_Surface* Surface = SDL_GetWindowSurface(Window);  // a new one after a resize
  if (!Surface) return;
  int Width, Height;
  DisplayPictureSize(Display, &Width, &Height);
  // All of it (a new mode, palette or border among them): the margins too.
  bool Whole = Stale || Pixels.size() != static_cast<size_t>(Width) * Height ||
               (Changed.Left == 0 && Changed.Top == 0 && Changed.Right == Width && Changed.Bottom == Height);
  Stale = false;
  if (Whole) {
    Pixels.resize(static_cast<size_t>(Width) * Height);
    Changed = {0, 0, Width, Height};
  }
  if (Changed.Left >= Changed.Right || Changed.Top >= Changed.Bottom) return;
  DisplayRenderArea(Display, Changed, Pixels.data());
  SDL_Rect Target = FittedPicture(Width, Height, Surface->w, Surface->h);
  SDL_Rect Area = WindowArea(Changed, Target, Width, Height);

  if (SDL_MUSTLOCK(Surface) && SDL_LockSurface(Surface) != 0) return;
  uint32_t Border = EgaToRgb(Display.Border);
  if (Whole)
    SDL_FillRect(Surface, nullptr, SDL_MapRGB(Surface->format, Border >> 16, Border >> 8 & 0xFF, Border & 0xFF));
  CopyScaled(Pixels, Width, Height, Target, Area, Surface);
  if (SDL_MUSTLOCK(Surface)) SDL_UnlockSurface(Surface);
  if (Whole) {
    SDL_UpdateWindowSurface(Window);
  } else {
    SDL_UpdateWindowSurfaceRects(Window, &Area, 1);
  }
}
