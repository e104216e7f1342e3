#include "host/desktop/DesktopVideo.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "host/desktop/PictureScale.h"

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
// neighbour, each window pixel taking the picture pixel it falls on. For a
// window smaller than the picture, or pixels of other than four bytes.
void CopyNearest(const std::vector<uint32_t>& Pixels, int Width, int Height, const SDL_Rect& Target,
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

bool DesktopVideo::Narrow(PictureArea* Changed, int Width) {
  Scratch.resize(Pixels.size());
  DisplayRenderArea(Display, *Changed, Scratch.data());
  PictureArea Differs = {Changed->Right, Changed->Bottom, Changed->Left, Changed->Top};
  for (int Y = Changed->Top; Y < Changed->Bottom; ++Y) {
    const uint32_t* New = &Scratch[static_cast<size_t>(Y) * Width];
    uint32_t* Old = &Pixels[static_cast<size_t>(Y) * Width];
    int First = Changed->Left, Last = Changed->Right - 1;
    while (First <= Last && New[First] == Old[First]) ++First;
    if (First > Last) continue;
    while (New[Last] == Old[Last]) --Last;
    std::memcpy(Old + First, New + First, static_cast<size_t>(Last - First + 1) * sizeof *Old);
    Differs = {std::min(Differs.Left, First), std::min(Differs.Top, Y), std::max(Differs.Right, Last + 1), Y + 1};
  }
  *Changed = Differs;
  return Differs.Left < Differs.Right && Differs.Top < Differs.Bottom;
}

void DesktopVideo::Attach(SDL_Window* Shown) {
  Window = Shown;
  SDL_Surface* Surface = SDL_GetWindowSurface(Window);
  int Helpers = std::min(static_cast<int>(std::thread::hardware_concurrency()) - 1, 3);
  if (Surface && Surface->pixels && Helpers > 0)
    MapIn(Surface->pixels, static_cast<size_t>(Surface->pitch) * Surface->h, Helpers);
}

void DesktopVideo::Detach() {
  AwaitMapping();
  Window = nullptr;
}

void DesktopVideo::MapIn(void* Start, size_t Bytes, int Helpers) {
  const uintptr_t Page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t First = reinterpret_cast<uintptr_t>(Start) & ~(Page - 1);
  uintptr_t End = reinterpret_cast<uintptr_t>(Start) + Bytes;
  uintptr_t Piece = ((End - First) / Helpers + Page - 1) & ~(Page - 1);
  for (uintptr_t From = First; From < End; From += Piece) {
    size_t Length = std::min(Piece, End - From);
    // Where the kernel cannot do this (before Linux 5.14) it says so, and
    // the first frame faults the pages in itself.
    try {
      Mapping.emplace_back([From, Length, Page] {
        // In small steps: between them the program's own thread may change
        // its mappings (a malloc), which waits while a step runs.
        const size_t Step = 16 * Page;
        for (size_t Done = 0; Done < Length; Done += Step)
          if (madvise(reinterpret_cast<void*>(From + Done), std::min(Step, Length - Done), MADV_POPULATE_WRITE) != 0)
            break;
      });
    } catch (const std::system_error&) {
      return;  // no thread to be had: the first frame maps the rest in itself
    }
  }
}

void DesktopVideo::AwaitMapping() {
  for (std::thread& Helper : Mapping) Helper.join();
  Mapping.clear();
}

void DesktopVideo::Draw(const PictureArea* Changed, int Count) {
  AwaitMapping();
  SDL_Surface* Surface = SDL_GetWindowSurface(Window);  // a new one after a resize
  if (!Surface) return;
  int Width, Height;
  DisplayPictureSize(Display, &Width, &Height);
  // All of it where the window's pixels are not the frame drawn last (lost,
  // or of another size), the margins too. A picture changed all over (a new
  // mode or palette) is narrowed as any other change: drawn again as it was,
  // it costs no copy.
  bool Whole = Stale || Pixels.size() != static_cast<size_t>(Width) * Height;
  Stale = false;
  uint32_t Border = EgaToRgb(Display.Border);
  bool NewBorder = Whole || Border != ShownBorder;
  PictureArea Areas[MostChangedAreas];
  int Shown = 0;
  if (Whole) {
    Pixels.resize(static_cast<size_t>(Width) * Height);
    Areas[Shown++] = {0, 0, Width, Height};
    DisplayRenderArea(Display, Areas[0], Pixels.data());
  } else {
    for (int i = 0; i < Count && i < MostChangedAreas; ++i) {
      Areas[Shown] = Changed[i];
      if (Areas[Shown].Left >= Areas[Shown].Right || Areas[Shown].Top >= Areas[Shown].Bottom) continue;
      // Drawn over with what it showed (the clock's same digits, a bar drawn and drawn back): left out.
      if (Narrow(&Areas[Shown], Width)) ++Shown;
    }
    if (Shown == 0 && !NewBorder) return;
  }
  SDL_Rect Target = FittedPicture(Width, Height, Surface->w, Surface->h);

  if (SDL_MUSTLOCK(Surface) && SDL_LockSurface(Surface) != 0) return;
  if (NewBorder) {
    FillMargins(Surface, Target, SDL_MapRGB(Surface->format, Border >> 16, Border >> 8 & 0xFF, Border & 0xFF));
    ShownBorder = Border;
  }
  SDL_Rect Rects[MostChangedAreas];
  for (int i = 0; i < Shown; ++i) {
    const PictureArea& Area = Areas[i];
    Rects[i] = WindowArea(Area, Target, Width, Height);
    if (int Scale = Target.w / Width; Scale >= 1 && CanCopyScaled(Surface))
      CopyScaled(Surface, Pixels.data(), Width, Area.Left, Area.Top, Area.Right, Area.Bottom, Target.x, Target.y,
                 Scale);
    else
      CopyNearest(Pixels, Width, Height, Target, Rects[i], Surface);
  }
  if (SDL_MUSTLOCK(Surface)) SDL_UnlockSurface(Surface);
  if (NewBorder) {
    SDL_UpdateWindowSurface(Window);
    WholeDrawn = WholeDrawn || Whole;
  } else {
    SDL_UpdateWindowSurfaceRects(Window, Rects, Shown);
  }
}
