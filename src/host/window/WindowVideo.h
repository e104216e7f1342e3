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

  // Renders Changed of the picture into Pixels and copies it to the window;
  // the whole window when it is stale, all of the picture changed or its
  // size did.
  void Draw(PictureArea Changed);

 private:
  SDL_Window* Window = nullptr;
  std::vector<uint32_t> Pixels;  // the frame on screen, unscaled
  bool Stale = true;             // exposed, resized, or never drawn
};
