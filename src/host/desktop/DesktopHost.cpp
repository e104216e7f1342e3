#include "host/desktop/DesktopHost.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/common/ClipboardText.h"
#include "host/common/NamedDisplays.h"
#include "host/common/RealClock.h"
#include "host/desktop/DesktopAudio.h"
#include "host/desktop/DesktopConnection.h"
#include "host/desktop/DesktopInput.h"
#include "host/desktop/DesktopVideo.h"
#include "host/desktop/ProgramIcon.h"
#include "host/desktop/StartLibraries.h"
#include "platform/Host.h"

namespace {

constexpr const char* WindowTitle = "MERIDOX WORKBENCH";
constexpr int LongestWaitMs = 100;     // a wait looks at the signal flag this often
constexpr uint32_t QuietPumpMs = 250;  // with nothing coming, SDL still looks after its own this often
constexpr int WindowFrameHeight = 40;  // what a desktop's title bar and frame take of the usable height
constexpr int ScaleByDefault = 2;      // where the desktop has room for it

// The largest whole scale at which the picture and the window's frame fit
// the desktop's usable area; 1 when even that does not fit.
int LargestScaleThatFits(const SDL_Rect& Usable) {
  int Scale = std::min(Usable.w / GraphicsWidth, (Usable.h - WindowFrameHeight) / GraphicsHeight);
  return std::max(Scale, 1);
}

// Set by SIGINT, SIGTERM and SIGHUP; the host passes the request on when it next polls.
volatile std::sig_atomic_t EndSignalled = 0;

void OnEndSignal(int) { EndSignalled = 1; }

class DesktopHost : public Host {
 public:
  ~DesktopHost() override { Close(); }

  // Opens the window, its renderer and the audio device; false with Error
  // set when there is no window to be had.
  bool Open(const Options& Settings, std::string* Error);

  HostMicroseconds Now() override { return RealClockNow(); }
  void PollInput() override;
  void WaitForInput(HostMicroseconds Deadline) override;
  // The window's first frame is the picture the program first looks for
  // input with (PollInput or WaitForInput draws it). Before that it starts:
  // it sets the text mode, then the graphics mode, and draws the main screen
  // within a few milliseconds; the blank screens on the way are not shown.
  void Present(const DisplayChanges& Changes) override {
    if (!Video.Drawn()) return;
    PictureArea Areas[MostChangedAreas];
    Video.Draw(Areas, DisplayChangedAreas(Display, Changes, Areas));
  }
  void SpeakerChanged() override;
  void ClipboardText(const uint8_t* Text, int Length) override {
    SDL_SetClipboardText(ClipboardUtf8(Text, Length).c_str());
  }
  void ClipboardScreen() override { SDL_SetClipboardText(ClipboardScreenText(Display).c_str()); }
  void Finish(int Status) override;

 private:
  void Close();
  void SetProgramIcon();

  // Moves every pending event into the platform, then acts on what they asked.
  void TakeEvents();
  void HandleEvent(const SDL_Event& Event);
  // Tells the input which keys are down as the window opens or gains the
  // keyboard: those are held, not pressed.
  void NoteKeysHeld() {
    uint8_t Down[32];
    if (DesktopKeysDown(Desktop, Down)) Input.NoteKeysHeld(Down);
  }
  // Full screen on or off (Alt-Enter, --fullscreen). A window manager does
  // it on request; without one the window itself covers the display.
  void SetFullScreen(bool On);
  bool FullScreen() const;
  // Holds the window at its minimum size where nothing else does.
  void KeepMinimumSize();

  SDL_Window* Window = nullptr;
  bool WindowManaged = true;     // a window manager carries out full screen
  bool CoveringDisplay = false;  // without one: the window covers the display
  SDL_Rect WindowedPlace = {};   // where the window was before it covered the display
  DesktopInput Input;
  DesktopVideo Video;
  bool Finished = false;
  // Events are taken from the desktop when something came on its
  // connection, while they keep coming, and at least every QuietPumpMs (an
  // input method's text comes on a connection of its own, after its key).
  DesktopConnection Desktop;
  bool DesktopActive = true;
  uint32_t LastPump = 0;
  bool ShouldPump();
  // Whether something comes on the desktop's connection within TimeoutMs (a
  // signal ends the wait too).
  bool DesktopInputCame(int TimeoutMs) {
    pollfd Connection = {Desktop.Fd, POLLIN, 0};
    return poll(&Connection, 1, TimeoutMs) > 0;
  }

  DesktopAudio Audio;
};

bool DesktopHost::Open(const Options& Settings, std::string* Error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // ours only set a flag
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Only a desktop's display will do, not SDL's stand-ins without a screen
  // (unless SDL_VIDEODRIVER asks for one).
  NamedDisplays Named = DisplaysNamed();
  std::string Drivers;
  if (!Named.X.empty()) Drivers = "x11";
  if (!Named.Wayland.empty()) Drivers += Drivers.empty() ? "wayland" : ",wayland";
  const char* Requested = std::getenv("SDL_VIDEODRIVER");
  if (Drivers.empty() && !(Requested && *Requested)) {
    *Error = "no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, Drivers.c_str());  // the environment's SDL_VIDEODRIVER wins
  if (StartLibraries([] { return SDL_Init(SDL_INIT_VIDEO); }) != 0) {
    *Error =
        std::string("cannot reach the display") + (Named.X.empty() ? "" : " " + Named.X) + " (" + SDL_GetError() + ")";
    return false;
  }
  // Twice the picture where the desktop has room for it, window frame
  // included; a --scale too large for it comes down to the largest that fits.
  int Scale = Settings.Scale;
  SDL_Rect Usable;
  int Fits = SDL_GetDisplayUsableBounds(0, &Usable) == 0 ? LargestScaleThatFits(Usable) : 0;
  if (Scale == 0) {
    Scale = Fits > 0 ? std::min(Fits, ScaleByDefault) : 1;
  } else if (Fits > 0 && Scale > Fits) {
    std::fprintf(stderr, "meridox: --scale %d does not fit the display's usable %d x %d pixels; using --scale %d\n",
                 Scale, Usable.w, Usable.h, Fits);
    Scale = Fits;
  }
  Uint32 Flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  Window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, GraphicsWidth * Scale,
                            GraphicsHeight * Scale, Flags);
  // Frames go into the window's own pixels, changed rectangles only: a
  // blinking cursor or the clock's seconds cost a few cells, not a frame. X
  // takes them straight from shared memory, cheaper than through OpenGL.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!Window || !SDL_GetWindowSurface(Window)) {
    *Error = std::string("cannot open a window (") + SDL_GetError() + ")";
    Close();
    return false;
  }
  Video.Attach(Window);
  // Smaller than the picture itself, its letters would lose pixels.
  SDL_SetWindowMinimumSize(Window, GraphicsWidth, GraphicsHeight);
  SetProgramIcon();
  WindowManaged = WindowManagerRuns(Window);
  Desktop = OpenDesktopConnection(Window);
  NoteKeysHeld();
  // Only keys, text and the window's own events wake the host.
  for (Uint32 Type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERDOWN,
                      SDL_FINGERUP, SDL_FINGERMOTION, SDL_TEXTEDITING})
    SDL_EventState(Type, SDL_IGNORE);
  Input.NoteKeymap();
  if (Settings.Fullscreen) SetFullScreen(true);
  SDL_StartTextInput();

  struct sigaction Action = {};
  Action.sa_handler = OnEndSignal;
  sigemptyset(&Action.sa_mask);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(Signal, &Action, nullptr);

  return true;
}

// The icon of the desktop entry, four times its 16 pixels: window managers
// shrink an icon more cleanly than they enlarge it.
void DesktopHost::SetProgramIcon() {
  constexpr int Scale = 4, Side = ProgramIconSide * Scale;
  std::vector<uint32_t> Pixels(Side * Side);
  for (int Y = 0; Y < Side; ++Y)
    for (int X = 0; X < Side; ++X)
      Pixels[Y * Side + X] = 0xFF000000u | ProgramIcon[(Y / Scale) * ProgramIconSide + X / Scale];
  SDL_Surface* Icon =
      SDL_CreateRGBSurfaceWithFormatFrom(Pixels.data(), Side, Side, 32, Side * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!Icon) return;  // a window without its icon is no reason to stop
  SDL_SetWindowIcon(Window, Icon);
  SDL_FreeSurface(Icon);
}

void DesktopHost::Close() {
  Audio.Close();
  Video.Detach();
  if (Window) SDL_DestroyWindow(Window);
  Window = nullptr;
  // SDL_Quit is left to the process's end, which follows at once: it would
  // unload the desktop's libraries while their own allocations still stand.
}

void DesktopHost::Finish(int) {
  if (Finished) return;
  Finished = true;
  Close();
}

void DesktopHost::SpeakerChanged() { Audio.Follow(SpeakerSounding(), SpeakerFrequencyHz()); }

void DesktopHost::PollInput() {
  if (!Video.Drawn()) Video.Draw(nullptr, 0);  // the first frame, before the events of the window's opening
  if (Video.Drawn()) Audio.Start();            // after the first frame: nothing before it that can wait
  Audio.CloseIfIdle();
  TakeEvents();
  if (Video.IsStale()) Video.Draw(nullptr, 0);  // exposed or resized: the window's pixels are drawn again
}

void DesktopHost::WaitForInput(HostMicroseconds Deadline) {
  if (!Video.Drawn()) Video.Draw(nullptr, 0);  // the first frame, where the first look is a wait
  int Timeout = MillisecondsUntil(Deadline, LongestWaitMs);
  if (Timeout <= 0 || EndSignalled) return;
  if (Desktop.Fd < 0) {
    SDL_WaitEventTimeout(nullptr, Timeout);
    return;
  }
  // Until something comes on the connection (a signal ends the wait too).
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || DesktopEventsQueued(Desktop)) return;
  if (DesktopInputCame(Timeout)) DesktopActive = true;
}

bool DesktopHost::ShouldPump() {
  if (Desktop.Fd < 0 || DesktopActive || SDL_GetTicks() - LastPump >= QuietPumpMs || DesktopEventsQueued(Desktop))
    return true;
  return DesktopInputCame(0);
}

void DesktopHost::TakeEvents() {
  if (ShouldPump()) {
    SDL_PumpEvents();
    LastPump = SDL_GetTicks();
    DesktopActive = false;
  }
  SDL_Event Event;
  uint16_t Shift = Input.ShiftState();
  while (SDL_PeepEvents(&Event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    DesktopActive = true;  // more may follow (an input method's text after its key)
    HandleEvent(Event);
    // A change of the shift keys is shown to the program before the events
    // after it are taken, so that a quick press and release is not lost.
    if (Input.ShiftState() != Shift) break;
  }
  Input.AfterEvents();
  KeyboardSetShiftState(Input.ShiftState());
  if (Input.TakeFullscreenRequest()) SetFullScreen(!FullScreen());
  if (EndSignalled) {
    EndSignalled = 0;
    PlatformRequestEnd();
  }
}

void DesktopHost::HandleEvent(const SDL_Event& Event) {
  if (Event.type == SDL_QUIT) PlatformRequestEnd();
  if (Event.type == SDL_WINDOWEVENT) {
    switch (Event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Without a window manager another program may still make the
        // window smaller than it asks.
        KeepMinimumSize();
        Video.MarkStale();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        NoteKeysHeld();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        Video.MarkStale();  // the window's pixels are to be drawn again
        break;
      default:
        break;
    }
  }
  Input.Handle(Event);
}

bool DesktopHost::FullScreen() const {
  return CoveringDisplay || (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void DesktopHost::SetFullScreen(bool On) {
  Video.MarkStale();
  if (WindowManaged) {
    SDL_SetWindowFullscreen(Window, On ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  // SDL would take the request as done and draw for a size the window never
  // gets: the frame would come out cropped and offset.
  if (On == CoveringDisplay) return;
  SDL_Rect Bounds;
  if (On) {
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(Window), 0), &Bounds) != 0) return;
    SDL_GetWindowPosition(Window, &WindowedPlace.x, &WindowedPlace.y);
    SDL_GetWindowSize(Window, &WindowedPlace.w, &WindowedPlace.h);
  } else {
    Bounds = WindowedPlace;
  }
  CoveringDisplay = On;
  SDL_SetWindowPosition(Window, Bounds.x, Bounds.y);
  SDL_SetWindowSize(Window, Bounds.w, Bounds.h);
}

void DesktopHost::KeepMinimumSize() {
  // A window manager keeps to the minimum size the window asks for (one
  // that tiles may not, and is not to be argued with).
  if (WindowManaged) return;
  int Width, Height;
  SDL_GetWindowSize(Window, &Width, &Height);
  SDL_Rect Bounds;
  if (CoveringDisplay && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(Window), 0), &Bounds) == 0 &&
      (Width != Bounds.w || Height != Bounds.h))
    CoveringDisplay = false;  // another program made it a window again
  if (FullScreen()) return;
  if (Width < GraphicsWidth || Height < GraphicsHeight)
    SDL_SetWindowSize(Window, std::max(Width, GraphicsWidth), std::max(Height, GraphicsHeight));
}

}  // namespace

std::unique_ptr<Host> CreateDesktopHost(const Options& Settings, std::string* Error) {
  auto Created = std::make_unique<DesktopHost>();
  if (!Created->Open(Settings, Error)) return nullptr;
  return Created;
}
