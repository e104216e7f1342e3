/*
 * Answers the host's questions about the desktop through the X display that SDL has already
 * opened, with fixed fallback answers for other builds and video drivers. OpenDesktopConnection
 * borrows that display and its socket; the queue and keymap queries work from the result, and a
 * null Link sends them to their fallback. Keymap bits and event codes share X's numbering, so one
 * can be looked up in the other.
 */
#include "host/desktop/DesktopConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

bool WindowManagerRuns(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MERIDOX_HAVE_X11)
  SDL_SysWMinfo Info;
  // SDL checks this version before it fills Info, so it has to be set first.
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return true;
  // A window manager that follows the desktop conventions names its check
  // window on the root window (_NET_SUPPORTING_WM_CHECK).
  ::Display* X = Info.info.x11.display;
  // With True the name is looked up, not created: None means no client has ever used it, so no
  // window manager has announced itself.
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

bool DesktopKeysDown(const DesktopConnection& Desktop, uint8_t Down[32]) {
  std::memset(Down, 0, 32);
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MERIDOX_HAVE_X11)
  auto* X = static_cast<::Display*>(Desktop.Link);
  // X packs the keys as bits: code 38 is bit 6 of byte 4.
  char Keys[32];
  if (!X || !XQueryKeymap(X, Keys)) return false;
  std::memcpy(Down, Keys, sizeof Keys);
  return true;
#else
  (void)Desktop;
  return false;
#endif
}

int DesktopKeyEventCode(const SDL_Event& Event, bool* Pressed) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MERIDOX_HAVE_X11)
  if (Event.type != SDL_SYSWMEVENT || !Event.syswm.msg || Event.syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& Happened = Event.syswm.msg->msg.x11.event;
  if (Happened.type != KeyPress && Happened.type != KeyRelease) return 0;
  *Pressed = Happened.type == KeyPress;
  // X key codes start at 8, so 0 stays free to mean no key event.
  return static_cast<int>(Happened.xkey.keycode);
#else
  (void)Event;
  (void)Pressed;
  return 0;
#endif
}
