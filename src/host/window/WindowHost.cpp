#include "host/window/WindowHost.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/common/ClipboardText.h"
#include "host/common/RealClock.h"
#include "host/window/ProgramIcon.h"
#include "host/window/StartLibraries.h"
#include "host/window/WindowAudio.h"
#include "host/window/WindowInput.h"
#include "host/window/WindowVideo.h"
#include "platform/Host.h"

namespace {

constexpr const char* WindowTitle = "MERIDOX WORKBENCH";
constexpr int LongestWaitMs = 100;  // a wait looks at the signal flag this often

// Set by SIGINT, SIGTERM and SIGHUP; the host passes the request on when it next polls.
volatile std::sig_atomic_t EndSignalled = 0;

void OnEndSignal(int) { EndSignalled = 1; }

class WindowHost : public Host {
 public:
  ~WindowHost() override { Close(); }

  // Opens the window, its renderer and the audio device; false with Error
  // set when there is no window to be had.
  bool Open(const Options& Settings, std::string* Error);

  HostMicroseconds Now() override { return RealClockNow(); }
  void PollInput() override;
  void WaitForInput(HostMicroseconds Deadline) override;
  void Present(const DisplayChanges& Changes) override { Video.Draw(DisplayChangedArea(Display, Changes)); }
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

  SDL_Window* Window = nullptr;
  WindowInput Input;
  WindowVideo Video;
  bool Finished = false;

  WindowAudio Audio;
};

bool WindowHost::Open(const Options& Settings, std::string* Error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // ours only set a flag
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Only a desktop's display will do, not SDL's stand-ins without a screen
  // (unless SDL_VIDEODRIVER asks for one).
  std::string Drivers;
  if (const char* X = std::getenv("DISPLAY"); X && *X) Drivers = "x11";
  if (const char* Wayland = std::getenv("WAYLAND_DISPLAY"); Wayland && *Wayland)
    Drivers += Drivers.empty() ? "wayland" : ",wayland";
  const char* Requested = std::getenv("SDL_VIDEODRIVER");
  if (Drivers.empty() && !(Requested && *Requested)) {
    *Error = "no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set); use --terminal or --keys";
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, Drivers.c_str());  // the environment's SDL_VIDEODRIVER wins
  if (StartLibraries([] { return SDL_Init(SDL_INIT_VIDEO); }) != 0) {
    const char* Name = std::getenv("DISPLAY");
    *Error = std::string("cannot reach the display") + (Name && *Name ? std::string(" ") + Name : "") + " (" +
             SDL_GetError() + "); use --terminal or --keys";
    return false;
  }
  int Scale = Settings.Scale;
  if (Scale == 0) {
    // Twice the picture where the desktop has room for it, window frame included.
    SDL_Rect Usable;
    Scale = SDL_GetDisplayUsableBounds(0, &Usable) == 0 && Usable.w >= 2 * GraphicsWidth &&
                    Usable.h >= 2 * GraphicsHeight + 40
                ? 2
                : 1;
  }
  Uint32 Flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (Settings.Fullscreen) Flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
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
  SDL_SetWindowMinimumSize(Window, GraphicsWidth / 2, GraphicsHeight / 2);
  SetProgramIcon();
  // Only keys, text and the window's own events wake the host.
  for (Uint32 Type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERDOWN,
                      SDL_FINGERUP, SDL_FINGERMOTION, SDL_TEXTEDITING})
    SDL_EventState(Type, SDL_IGNORE);
  Input.NoteKeymap();
  Video.Attach(Window);
  SDL_StartTextInput();

  struct sigaction Action = {};
  Action.sa_handler = OnEndSignal;
  sigemptyset(&Action.sa_mask);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(Signal, &Action, nullptr);

  return true;
}

// The icon of the desktop entry, four times its 16 pixels: window managers
// shrink an icon more cleanly than they enlarge it.
void WindowHost::SetProgramIcon() {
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

void WindowHost::Close() {
  Audio.Close();
  if (Window) SDL_DestroyWindow(Window);
  Window = nullptr;
  // SDL_Quit is left to the process's end, which follows at once: it would
  // unload the desktop's libraries while their own allocations still stand.
}

void WindowHost::Finish(int) {
  if (Finished) return;
  Finished = true;
  Close();
}

void WindowHost::SpeakerChanged() { Audio.Follow(SpeakerSounding(), SpeakerFrequencyHz()); }

void WindowHost::PollInput() {
  if (Video.Drawn()) Audio.Start();  // after the first frame: nothing before it that can wait
  Audio.CloseIfIdle();
  TakeEvents();
  if (Video.IsStale()) Video.Draw({0, 0, 0, 0});  // exposed or resized: the window's pixels are drawn again
}

void WindowHost::WaitForInput(HostMicroseconds Deadline) {
  int Timeout = MillisecondsUntil(Deadline, LongestWaitMs);
  if (Timeout > 0 && !EndSignalled) SDL_WaitEventTimeout(nullptr, Timeout);
}

void WindowHost::TakeEvents() {
  SDL_Event Event;
  uint16_t Shift = Input.ShiftState();
  while (SDL_PollEvent(&Event)) {
    HandleEvent(Event);
    // A change of the shift keys is shown to the program before the events
    // after it are taken, so that a quick press and release is not lost.
    if (Input.ShiftState() != Shift) break;
  }
  Input.AfterEvents();
  KeyboardSetShiftState(Input.ShiftState());
  if (Input.TakeFullscreenRequest()) {
    bool Full = SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(Window, Full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Video.MarkStale();
  }
  if (EndSignalled) {
    EndSignalled = 0;
    PlatformRequestEnd();
  }
}

void WindowHost::HandleEvent(const SDL_Event& Event) {
  if (Event.type == SDL_QUIT) PlatformRequestEnd();
  if (Event.type == SDL_WINDOWEVENT) {
    switch (Event.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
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

}  // namespace

std::unique_ptr<Host> CreateWindowHost(const Options& Settings, std::string* Error) {
  auto Created = std::make_unique<WindowHost>();
  if (!Created->Open(Settings, Error)) return nullptr;
  return Created;
}
