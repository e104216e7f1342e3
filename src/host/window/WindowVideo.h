// The window host's picture: the display rendered into the window's own
// pixels, only what changed, scaled by the largest whole factor that fits
// and centred on the border colour.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/Host.h"

class WindowVideo {
 public:
  // The window drawn into. Called once it is open.
  void Attach(SDL_Window* Shown) { Window = Shown; }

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

  SDL_Window* Window = nullptr;
  std::vector<uint32_t> Pixels;   // the frame on screen, unscaled
  std::vector<uint32_t> Scratch;  // a changed area rendered anew, in the same layout
  bool Stale = true;              // exposed, resized, or never drawn
  bool WholeDrawn = false;        // a whole frame has been shown
};
