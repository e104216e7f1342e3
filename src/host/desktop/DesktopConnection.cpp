#include "host/desktop/DesktopConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

bool WindowManagerRuns(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MERIDOX_HAVE_X11)
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return true;
  // A window manager that follows the desktop conventions names its check
  // window on the root window (_NET_SUPPORTING_WM_CHECK).
  ::Display* X = Info.info.x11.display;
  Atom Check = XInternAtom(X, "_NET_SUPPORTING_WM_CHECK", True);
  if (Check == None) return false;
  Atom Type;
  int Format;
  unsigned long Count = 0, After;
  unsigned char* Data = nullptr;
  bool Found = XGetWindowProperty(X, DefaultRootWindow(X), Check, 0, 1, False, XA_WINDOW, &Type, &Format, &Count,
                                  &After, &Data) == Success &&
               Data && Count == 1;
  if (Data) XFree(Data);
  return Found;
#else
  (void)Window;
  return true;
#endif
}

DesktopConnection OpenDesktopConnection(SDL_Window* Window) {
  DesktopConnection Desktop;
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MERIDOX_HAVE_X11)
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(Window, &Info) && Info.subsystem == SDL_SYSWM_X11) {
    Desktop.Link = Info.info.x11.display;
    Desktop.Fd = ConnectionNumber(Info.info.x11.display);
  }
#else
  (void)Window;
#endif
  return Desktop;
}

bool DesktopEventsQueued(const DesktopConnection& Desktop) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MERIDOX_HAVE_X11)
  auto* X = static_cast<::Display*>(Desktop.Link);
  // No flush here: it reads the connection too. Nothing waits in the
  // window's output anyway, as SDL sends each frame and waits for the display.
  return X && XEventsQueued(X, QueuedAlready) > 0;
#else
  (void)Desktop;
  return false;
#endif
}
