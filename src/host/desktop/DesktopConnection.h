// What the desktop host needs to know of the desktop's window manager, kept
// apart because the X headers define names (Display, Window) that the
// platform uses for its own.
#pragma once

struct SDL_Window;

// Whether a window manager runs on the window's display, to carry out
// requests such as full screen; true where that cannot be told (not X11).
// Called by the desktop host once the window is open.
bool WindowManagerRuns(SDL_Window* Window);

// The desktop's connection that the window's events come on, where the host
// can watch it itself (X11): each time SDL's own wait wakes, at every clock
// tick, it reads the connection over and over, about 18 system calls a tick
// where one will do. Fd is -1 where it cannot be watched so (another video
// driver); the host then waits through SDL.
struct DesktopConnection {
  int Fd = -1;
  void* Link = nullptr;  // the X display
};
DesktopConnection OpenDesktopConnection(SDL_Window* Window);

// Whether events already read from the connection wait in its queue: those
// a wait on Fd would miss. Reads nothing.
bool DesktopEventsQueued(const DesktopConnection& Desktop);
