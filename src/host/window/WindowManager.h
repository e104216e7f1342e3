// What the window host needs to know of the desktop's window manager, kept
// apart because the X headers define names (Display, Window) that the
// platform uses for its own.
#pragma once

struct SDL_Window;

// Whether a window manager runs on the window's display, to carry out
// requests such as full screen; true where that cannot be told (not X11).
// Called by the window host once the window is open.
bool WindowManagerRuns(SDL_Window* Window);
