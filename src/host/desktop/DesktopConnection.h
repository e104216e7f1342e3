// What the desktop host needs to know of the desktop's window manager, kept
// apart because the X headers define names (Display, Window) that the
// platform uses for its own.
#pragma once

#include <cstdint>

struct SDL_Window;
union SDL_Event;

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

// The keys the desktop has down now, a bit for each of its own key codes
// (the 256 of X11) in Down; false, with none set, where it cannot be asked
// (not X11). Called by the desktop host as the window opens and as it gains
// the keyboard.
bool DesktopKeysDown(const DesktopConnection& Desktop, uint8_t Down[32]);

// The desktop's key code of the key press or release that SDL hands on as
// Event (an SDL_SYSWMEVENT, which comes before the key event SDL makes of
// it), with Pressed set; 0 for any other event. Called by the desktop input.
int DesktopKeyEventCode(const SDL_Event& Event, bool* Pressed);
