// The desktop host's picture: the display rendered into the window's own
// pixels, only what changed, scaled by the largest whole factor that fits
// and centred on the border colour.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/Host.h"

class DesktopVideo {
 public:
  ~DesktopVideo() { Detach(); }

  // The window drawn into. Called once it is open, its pixels made. Until
  // the first Draw, other cores map those pixels in (see MapIn).
  void Attach(SDL_Window* Shown);
  // Before the window is destroyed.
  void Detach();

  // The window's pixels are lost (exposed, resized, full screen toggled):
  // the next Draw draws all of it.
  void MarkStale() { Stale = true; }
  bool IsStale() const { return Stale; }

  // Whether a whole frame has been shown yet.
  bool Drawn() const { return WholeDrawn; }

  // Renders the Count areas of the picture at Changed into Pixels and copies
  // them to the window, shown with one update; the whole window when it is
  // stale, all of the picture changed or its size did.
  void Draw(const PictureArea* Changed, int Count);

 private:
  // Renders Changed into Scratch and takes into Pixels only the pixels that
  // differ from what the window shows; Changed becomes their bounds. False
  // when none differs.
  bool Narrow(PictureArea* Changed, int Width);

  // Has Helpers threads map Bytes of memory at Start in, each a piece: a
  // first frame of a fresh window at --scale 2 otherwise pays for its 4.9 MB
  // a page fault at a time (2.5 ms here), the longest step of the first
  // frame after SDL's start-up. The memory is unchanged.
  void MapIn(void* Start, size_t Bytes, int Helpers);
  void AwaitMapping();

  SDL_Window* Window = nullptr;
  std::vector<std::thread> Mapping;
  std::vector<uint32_t> Pixels;   // the frame on screen, unscaled
  std::vector<uint32_t> Scratch;  // a changed area rendered anew, in the same layout
  bool Stale = true;              // exposed, resized, or never drawn
  bool WholeDrawn = false;        // a whole frame has been shown
  uint32_t ShownBorder = 0;       // the margins' colour (0xRRGGBB), once a whole frame has been shown
};
