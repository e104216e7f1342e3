// Whether the environment names a desktop display to open a window on.
#pragma once

#include <string>

// The displays the environment names: an X display in DISPLAY, a Wayland one
// in WAYLAND_DISPLAY (empty when unset or set empty).
struct NamedDisplays {
  std::string X;
  std::string Wayland;
  bool Any() const { return !X.empty() || !Wayland.empty(); }
};

// Reads them from the environment. Called by main, to choose the window when
// a display is named, and by the desktop host, to choose SDL's video drivers
// and name the display it could not reach.
NamedDisplays DisplaysNamed();
