#include "host/window/WindowHost.h"

#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/common/KeyTable.h"
#include "host/common/RealClock.h"
#include "host/window/WindowTone.h"
#include "platform/Host.h"

namespace {

constexpr const char* WindowTitle = "MERIDOX WORKBENCH";
constexpr int LongestWaitMs = 100;  // a wait looks at the signal flag this often
constexpr int PasteDepth = 8;       // keystrokes of a paste kept in the BIOS buffer at once
constexpr int AudioRate = 48000;
constexpr int AudioBufferSamples = 512;  // about 11 ms: the tone follows the gate well within 20 ms

// Set by SIGINT, SIGTERM and SIGHUP; the host passes the request on when it next polls.
volatile std::sig_atomic_t EndSignalled = 0;

void OnEndSignal(int) { EndSignalled = 1; }

struct ScancodeKey {
  SDL_Scancode Code;
  PcKey Key;
};
// The key positions whose keystrokes come from the key table.
const ScancodeKey ScancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::Escape},
    {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_SPACE, PcKey::Space},
    {SDL_SCANCODE_INSERT, PcKey::Insert},
    {SDL_SCANCODE_DELETE, PcKey::Delete},
    {SDL_SCANCODE_HOME, PcKey::Home},
    {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_DOWN, PcKey::Down},
    {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right},
    {SDL_SCANCODE_KP_0, PcKey::Keypad0},
    {SDL_SCANCODE_KP_1, PcKey::Keypad1},
    {SDL_SCANCODE_KP_2, PcKey::Keypad2},
    {SDL_SCANCODE_KP_3, PcKey::Keypad3},
    {SDL_SCANCODE_KP_4, PcKey::Keypad4},
    {SDL_SCANCODE_KP_5, PcKey::Keypad5},
    {SDL_SCANCODE_KP_6, PcKey::Keypad6},
    {SDL_SCANCODE_KP_7, PcKey::Keypad7},
    {SDL_SCANCODE_KP_8, PcKey::Keypad8},
    {SDL_SCANCODE_KP_9, PcKey::Keypad9},
    {SDL_SCANCODE_KP_PERIOD, PcKey::KeypadPeriod},
    {SDL_SCANCODE_KP_ENTER, PcKey::KeypadEnter},
    {SDL_SCANCODE_KP_PLUS, PcKey::KeypadPlus},
    {SDL_SCANCODE_KP_MINUS, PcKey::KeypadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::KeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::KeypadDivide},
};

PcKey KeyAt(SDL_Scancode Code) {
  if (Code >= SDL_SCANCODE_A && Code <= SDL_SCANCODE_Z)
    return static_cast<PcKey>(static_cast<int>(PcKey::A) + (Code - SDL_SCANCODE_A));
  if (Code >= SDL_SCANCODE_1 && Code <= SDL_SCANCODE_9)
    return static_cast<PcKey>(static_cast<int>(PcKey::Digit1) + (Code - SDL_SCANCODE_1));
  if (Code == SDL_SCANCODE_0) return PcKey::Digit0;
  if (Code >= SDL_SCANCODE_F1 && Code <= SDL_SCANCODE_F12)
    return static_cast<PcKey>(static_cast<int>(PcKey::F1) + (Code - SDL_SCANCODE_F1));
  for (const ScancodeKey& Each : ScancodeKeys)
    if (Each.Code == Code) return Each.Key;
  return PcKey::None;
}

// The Unicode characters of UTF-8 text; malformed bytes are skipped.
std::vector<char32_t> DecodeUtf8(const char* Text) {
  std::vector<char32_t> Characters;
  size_t Size = std::strlen(Text);
  for (size_t At = 0; At < Size;) {
    int32_t Character;
    size_t Length = Utf8Decode(Text, Size, At, &Character);
    if (Length == 0) break;  // cut short at the end
    if (Character >= 0) Characters.push_back(static_cast<char32_t>(Character));
    At += Length;
  }
  return Characters;
}

// The leak checker of the sanitizer build, where it is linked in.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

// Runs Start, a start-up of the desktop's libraries (the X and D-Bus clients,
// the sound servers' clients), with the leak checker looking away and
// standard error going nowhere: they keep what they allocate while starting
// until the process ends, or are unloaded before it does; and without a sound
// card they print their search for one, when silence is no error. Their
// failures come back through SDL_GetError.
template <typename Function>
auto StartLibraries(Function Start) {
  std::fflush(stderr);
  int Saved = dup(STDERR_FILENO), Nowhere = open("/dev/null", O_WRONLY);
  if (Saved >= 0 && Nowhere >= 0) dup2(Nowhere, STDERR_FILENO);
  if (__lsan_disable) __lsan_disable();
  auto Result = Start();
  if (__lsan_enable) __lsan_enable();
  if (Saved >= 0 && Nowhere >= 0) dup2(Saved, STDERR_FILENO);
  if (Saved >= 0) close(Saved);
  if (Nowhere >= 0) close(Nowhere);
  return Result;
}

class WindowHost : public Host {
 public:
  ~WindowHost() override { Close(); }

  // Opens the window, its renderer and the audio device; false with Error
  // set when there is no window to be had.
  bool Open(const Options& Settings, std::string* Error);

  HostMicroseconds Now() override { return RealClockNow(); }
  void PollInput() override;
  void WaitForInput(HostMicroseconds Deadline) override;
  void Present(const DisplayChanges& Changes) override { Draw(DisplayChangedArea(Display, Changes)); }
  void SpeakerChanged() override;
  void Finish(int Status) override;

 private:
  void Close();
  void OpenAudio();
  static void AudioCallback(void* User, Uint8* Stream, int Bytes);

  // Moves every pending event into the platform, then acts on what they asked.
  void TakeEvents();
  void HandleEvent(const SDL_Event& Event);
  void HandleKeyDown(const SDL_KeyboardEvent& Key);
  void HandleText(const char* Utf8);
  // Delivers the Ctrl or Alt combination held back for the text that may
  // follow it.
  void FlushCombination();
  // Hands a keystroke to the keyboard buffer (dropped when it is full).
  void Push(uint16_t Keystroke) { KeyboardPush(Keystroke); }
  void ReleaseAllKeys();
  // On layouts with AltGr, right Alt types characters instead of making Alt
  // combinations.
  void NoteKeymap() { RightAltIsAltGr = SDL_GetKeyFromScancode(SDL_SCANCODE_RALT) == SDLK_MODE; }
  void StartPaste();
  void FeedPaste();
  uint16_t ShiftState() const;
  bool CtrlHeld() const { return Held[SDL_SCANCODE_LCTRL] || Held[SDL_SCANCODE_RCTRL]; }
  bool ShiftHeld() const { return Held[SDL_SCANCODE_LSHIFT] || Held[SDL_SCANCODE_RSHIFT]; }
  // Alt for combinations: left Alt, and right Alt unless it is AltGr.
  bool AltHeld() const { return Held[SDL_SCANCODE_LALT] || (Held[SDL_SCANCODE_RALT] && !RightAltIsAltGr); }
  // Renders Changed of the picture into Pixels and copies it to the window;
  // the whole window when it is stale, all of the picture changed or its
  // size did.
  void Draw(PictureArea Changed);

  SDL_Window* Window = nullptr;
  std::vector<uint32_t> Pixels;  // the frame on screen, unscaled
  bool WindowStale = true;       // exposed, resized, or never drawn

  bool Held[SDL_NUM_SCANCODES] = {};
  bool RightAltIsAltGr = false;
  // A Ctrl or Alt combination of a letter or digit waits for the text that
  // the desktop may send for the same key press: the key's own character
  // confirms it, another one (AltGr's @ or µ) takes its place.
  uint16_t PendingCombination = 0;
  SDL_Keycode LastKeyBase = 0;  // what the last key pressed types on its own
  bool InsertToggled = false;
  std::deque<uint16_t> Paste;
  bool Finished = false;

  SDL_AudioDeviceID Audio = 0;
  std::optional<SpeakerTone> Tone;        // used by the audio thread only
  std::atomic<bool> ToneSounding{false};  // what the speaker does, for the audio thread
  std::atomic<double> ToneHz{0};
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
  // Only keys, text and the window's own events wake the host.
  for (Uint32 Type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERDOWN,
                      SDL_FINGERUP, SDL_FINGERMOTION, SDL_TEXTEDITING})
    SDL_EventState(Type, SDL_IGNORE);
  NoteKeymap();
  SDL_StartTextInput();
  OpenAudio();

  struct sigaction Action = {};
  Action.sa_handler = OnEndSignal;
  sigemptyset(&Action.sa_mask);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(Signal, &Action, nullptr);

  return true;
}

void WindowHost::OpenAudio() {
  // No audio device is no error: the program then runs silent.
  if (StartLibraries([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) != 0) return;
  SDL_AudioSpec Wanted = {}, Got = {};
  Wanted.freq = AudioRate;
  Wanted.format = AUDIO_F32SYS;
  Wanted.channels = 1;
  Wanted.samples = AudioBufferSamples;
  Wanted.callback = AudioCallback;
  Wanted.userdata = this;
  Tone.emplace(AudioRate);
  Audio =
      StartLibraries([&] { return SDL_OpenAudioDevice(nullptr, 0, &Wanted, &Got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE); });
  if (Audio == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  if (Got.freq != AudioRate) Tone.emplace(Got.freq);
  SDL_PauseAudioDevice(Audio, 0);
}

void WindowHost::AudioCallback(void* User, Uint8* Stream, int Bytes) {
  auto* Self = static_cast<WindowHost*>(User);
  Self->Tone->Set(Self->ToneSounding.load(std::memory_order_relaxed), Self->ToneHz.load(std::memory_order_relaxed));
  Self->Tone->Render(reinterpret_cast<float*>(Stream), Bytes / static_cast<int>(sizeof(float)));
}

void WindowHost::Close() {
  if (Audio) SDL_CloseAudioDevice(Audio);
  Audio = 0;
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

void WindowHost::SpeakerChanged() {
  ToneHz.store(SpeakerFrequencyHz(), std::memory_order_relaxed);
  ToneSounding.store(SpeakerSounding(), std::memory_order_relaxed);
}

void WindowHost::PollInput() {
  TakeEvents();
  if (WindowStale) Draw({0, 0, 0, 0});  // exposed or resized: the window's pixels are drawn again
}

void WindowHost::WaitForInput(HostMicroseconds Deadline) {
  int Timeout = MillisecondsUntil(Deadline, LongestWaitMs);
  if (Timeout > 0 && !EndSignalled) SDL_WaitEventTimeout(nullptr, Timeout);
}

void WindowHost::TakeEvents() {
  SDL_Event Event;
  uint16_t Shift = ShiftState();
  while (SDL_PollEvent(&Event)) {
    HandleEvent(Event);
    // A change of the shift keys is shown to the program before the events
    // after it are taken, so that a quick press and release is not lost.
    if (ShiftState() != Shift) break;
  }
  FlushCombination();  // the text of a key press comes with it, or never
  FeedPaste();
  KeyboardSetShiftState(ShiftState());
  if (EndSignalled) {
    EndSignalled = 0;
    PlatformRequestEnd();
  }
}

void WindowHost::HandleEvent(const SDL_Event& Event) {
  if (Event.type != SDL_TEXTINPUT) FlushCombination();
  switch (Event.type) {
    case SDL_QUIT:
      PlatformRequestEnd();
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(Event.key);
      break;
    case SDL_KEYUP:
      Held[Event.key.keysym.scancode] = false;
      break;
    case SDL_TEXTINPUT:
      HandleText(Event.text.text);
      break;
    case SDL_WINDOWEVENT:
      switch (Event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          ReleaseAllKeys();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          WindowStale = true;  // the window's pixels are to be drawn again
          break;
        default:
          break;
      }
      break;
    case SDL_KEYMAPCHANGED:
      NoteKeymap();
      break;
    default:
      break;
  }
}

void WindowHost::HandleKeyDown(const SDL_KeyboardEvent& Key) {
  SDL_Scancode Code = Key.keysym.scancode;
  Held[Code] = true;
  LastKeyBase = Key.keysym.sym;
  bool Shift = ShiftHeld(), Ctrl = CtrlHeld(), Alt = AltHeld();
  if ((Code == SDL_SCANCODE_RETURN || Code == SDL_SCANCODE_KP_ENTER) && Alt && !Ctrl) {
    if (!Key.repeat) {
      bool Full = SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(Window, Full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      WindowStale = true;
    }
    return;
  }
  if (Key.keysym.sym == SDLK_v && Ctrl && Shift && !Alt) {
    if (!Key.repeat) StartPaste();
    return;
  }
  bool NumLock = SDL_GetModState() & KMOD_NUM;
  PcKey Pressed = KeyAt(Code);
  // The BIOS flips its Insert flag on the Ins keystroke.
  if (!Key.repeat && (Pressed == PcKey::Insert || (Pressed == PcKey::Keypad0 && NumLock == Shift)))
    InsertToggled = !InsertToggled;
  uint16_t Keystroke = BiosKeystroke(Pressed, {Shift, Ctrl, Alt, NumLock});
  if (Keystroke && (Ctrl || Alt) && Pressed >= PcKey::A && Pressed <= PcKey::Digit9)
    PendingCombination = Keystroke;
  else if (Keystroke)
    Push(Keystroke);
}

void WindowHost::FlushCombination() {
  if (PendingCombination) Push(PendingCombination);
  PendingCombination = 0;
}

void WindowHost::HandleText(const char* Utf8) {
  std::vector<char32_t> Characters = DecodeUtf8(Utf8);
  if (PendingCombination || CtrlHeld() || AltHeld()) {
    // With Ctrl or Alt down, the key's own character belongs to the
    // combination, typed from the key's position; another character is the
    // layout's (AltGr on most European layouts types @, { or µ so).
    char32_t First = Characters.empty() ? 0 : Characters[0];
    if (First < 0x80) First = static_cast<char32_t>(std::tolower(static_cast<int>(First)));
    if (First == static_cast<char32_t>(LastKeyBase)) {
      FlushCombination();
      return;
    }
    PendingCombination = 0;
  }
  for (char32_t Character : Characters) {
    int Code = Cp437FromUnicode(Character);
    if (Code >= 0x20) Push(TextKeystroke(static_cast<uint8_t>(Code)));
  }
}

void WindowHost::ReleaseAllKeys() {
  // The key-ups of keys let go elsewhere never come to us.
  std::fill(std::begin(Held), std::end(Held), false);
  SDL_ResetKeyboard();
}

void WindowHost::StartPaste() {
  char* Text = SDL_GetClipboardText();
  if (!Text) return;
  bool AfterCarriageReturn = false;
  for (char32_t Character : DecodeUtf8(Text)) {
    if (Character == '\n' && AfterCarriageReturn) {
      AfterCarriageReturn = false;
      continue;  // CR LF is one line end
    }
    AfterCarriageReturn = Character == '\r';
    if (Character == '\r' || Character == '\n') {
      Paste.push_back(KeystrokeEnter);
    } else if (Character == '\t') {
      Paste.push_back(KeystrokeTab);
    } else if (int Code = Cp437FromUnicode(Character); Code >= 0x20) {
      Paste.push_back(TextKeystroke(static_cast<uint8_t>(Code)));
    }
  }
  SDL_free(Text);
}

void WindowHost::FeedPaste() {
  // A few at a time, so that the buffer keeps room and never overflows.
  while (!Paste.empty() && KeyboardCount() < PasteDepth) {
    Push(Paste.front());
    Paste.pop_front();
  }
}

uint16_t WindowHost::ShiftState() const {
  SDL_Keymod Locks = SDL_GetModState();
  uint16_t State = 0;
  if (Held[SDL_SCANCODE_RSHIFT]) State |= ShiftRightShift;
  if (Held[SDL_SCANCODE_LSHIFT]) State |= ShiftLeftShift;
  if (Held[SDL_SCANCODE_LCTRL]) State |= ShiftCtrl | HeldLeftCtrl;
  if (Held[SDL_SCANCODE_RCTRL]) State |= ShiftCtrl | HeldRightCtrl;
  if (Held[SDL_SCANCODE_LALT]) State |= ShiftAlt | HeldLeftAlt;
  if (Held[SDL_SCANCODE_RALT]) State |= ShiftAlt | HeldRightAlt;
  if (Locks & KMOD_SCROLL) State |= ShiftScrollLockOn;
  if (Locks & KMOD_NUM) State |= ShiftNumLockOn;
  if (Locks & KMOD_CAPS) State |= ShiftCapsLockOn;
  if (InsertToggled) State |= ShiftInsertOn;
  if (Held[SDL_SCANCODE_SCROLLLOCK]) State |= HeldScrollLock;
  if (Held[SDL_SCANCODE_NUMLOCKCLEAR]) State |= HeldNumLock;
  if (Held[SDL_SCANCODE_CAPSLOCK]) State |= HeldCapsLock;
  // SysRq is Alt with Print Screen on the enhanced keyboard.
  if (Held[SDL_SCANCODE_SYSREQ] || (Held[SDL_SCANCODE_PRINTSCREEN] && (State & ShiftAlt))) State |= HeldSysRq;
  return State;
}

void WindowHost::Draw(PictureArea Changed) {
  SDL_Surface* Surface = SDL_GetWindowSurface(Window);  // a new one after a resize
  if (!Surface) return;
  int Width, Height;
  DisplayPictureSize(Display, &Width, &Height);
  // All of it (a new mode, palette or border among them): the margins too.
  bool Whole = WindowStale || Pixels.size() != static_cast<size_t>(Width) * Height ||
               (Changed.Left == 0 && Changed.Top == 0 && Changed.Right == Width && Changed.Bottom == Height);
  WindowStale = false;
  if (Whole) {
    Pixels.resize(static_cast<size_t>(Width) * Height);
    Changed = {0, 0, Width, Height};
  }
  if (Changed.Left >= Changed.Right || Changed.Top >= Changed.Bottom) return;
  DisplayRenderArea(Display, Changed, Pixels.data());
  int Top = Changed.Top, Bottom = Changed.Bottom, Left = Changed.Left, Right = Changed.Right;

  // The largest whole multiple of the picture that fits the window's pixels,
  // centred on the border colour; a window smaller than the picture shrinks it.
  int OutWidth = Surface->w, OutHeight = Surface->h;
  int Scale = std::min(OutWidth / Width, OutHeight / Height);
  SDL_Rect Target;
  if (Scale >= 1) {
    Target = {0, 0, Width * Scale, Height * Scale};
  } else if (OutWidth * Height < OutHeight * Width) {
    Target = {0, 0, OutWidth, OutWidth * Height / Width};
  } else {
    Target = {0, 0, OutHeight * Width / Height, OutHeight};
  }
  Target.x = (OutWidth - Target.w) / 2;
  Target.y = (OutHeight - Target.h) / 2;
  // The window pixels that show the changed part: nearest neighbour, each
  // window pixel taking the picture pixel it falls on.
  SDL_Rect Area = {Target.x + Left * Target.w / Width, Target.y + Top * Target.h / Height, 0, 0};
  Area.w = Target.x + (Right * Target.w + Width - 1) / Width - Area.x;
  Area.h = Target.y + (Bottom * Target.h + Height - 1) / Height - Area.y;

  if (SDL_MUSTLOCK(Surface) && SDL_LockSurface(Surface) != 0) return;
  uint32_t Border = EgaToRgb(Display.Border);
  if (Whole)
    SDL_FillRect(Surface, nullptr, SDL_MapRGB(Surface->format, Border >> 16, Border >> 8 & 0xFF, Border & 0xFF));
  const int Bytes = Surface->format->BytesPerPixel;
  uint32_t LastColour = ~Pixels[0], LastMapped = 0;  // frames have few colours: map each run once
  std::vector<int> SourceColumn(static_cast<size_t>(Area.w));
  for (int X = 0; X < Area.w; ++X) SourceColumn[X] = (Area.x + X - Target.x) * Width / Target.w;
  for (int Y = Area.y; Y < Area.y + Area.h; ++Y) {
    const uint32_t* From = &Pixels[static_cast<size_t>((Y - Target.y) * Height / Target.h) * Width];
    auto* To = static_cast<uint8_t*>(Surface->pixels) + Y * Surface->pitch + Area.x * Bytes;
    for (int X = 0; X < Area.w; ++X, To += Bytes) {
      uint32_t Colour = From[SourceColumn[X]];
      if (Colour != LastColour) {
        LastColour = Colour;
        LastMapped = SDL_MapRGB(Surface->format, Colour >> 16, Colour >> 8 & 0xFF, Colour & 0xFF);
      }
      if (Bytes == 4) {
        *reinterpret_cast<uint32_t*>(To) = LastMapped;
      } else {
        std::memcpy(To, &LastMapped, static_cast<size_t>(Bytes));  // the value's low bytes, little-endian
      }
    }
  }
  if (SDL_MUSTLOCK(Surface)) SDL_UnlockSurface(Surface);
  if (Whole) {
    SDL_UpdateWindowSurface(Window);
  } else {
    SDL_UpdateWindowSurfaceRects(Window, &Area, 1);
  }
}

}  // namespace

std::unique_ptr<Host> CreateWindowHost(const Options& Settings, std::string* Error) {
  auto Created = std::make_unique<WindowHost>();
  if (!Created->Open(Settings, Error)) return nullptr;
  return Created;
}
