#include "host/window/WindowHost.h"

#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/ExitHandler.h"
#include "host/common/ClipboardText.h"
#include "host/common/KeyTable.h"
#include "host/window/ProgramIcon.h"
#include "host/window/WindowTone.h"
#include "platform/Cpu.h"
#include "platform/Display.h"
#include "platform/KeyboardBios.h"
#include "platform/Speaker.h"
#include "platform/Timer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* WindowTitle = "MERIDOX WORKBENCH";
constexpr auto FrameInterval = std::chrono::microseconds(1000000 / 60);  // at most 60 frames a second
constexpr int LongestWaitMs = 100;  // a blocked wait looks at the signal flag this often
constexpr int PasteDepth = 8;       // keystrokes of a paste kept in the BIOS buffer at once
constexpr uint16_t EscKeystroke = 0x011B;
constexpr uint16_t EnterKeystroke = 0x1C0D;
constexpr uint16_t TabKeystroke = 0x0F09;
constexpr int AudioRate = 48000;
constexpr int AudioBufferSamples = 512;  // about 11 ms: the tone follows the gate well within 20 ms

// Set by SIGINT, SIGTERM and SIGHUP; the host ends the program when it next runs.
volatile std::sig_atomic_t EndSignalled = 0;

void OnEndSignal(int) { EndSignalled = 1; }

// Extended shift state, function 12h: the shift flags (low byte) and the keys
// held (high byte).
constexpr uint16_t RightShiftDown = 0x0001, LeftShiftDown = 0x0002, CtrlDown = 0x0004, AltDown = 0x0008;
constexpr uint16_t ScrollLockOn = 0x0010, NumLockOn = 0x0020, CapsLockOn = 0x0040, InsertOn = 0x0080;
constexpr uint16_t LeftCtrlHeld = 0x0100, LeftAltHeld = 0x0200, RightCtrlHeld = 0x0400, RightAltHeld = 0x0800;
constexpr uint16_t ScrollLockHeld = 0x1000, NumLockHeld = 0x2000, CapsLockHeld = 0x4000, SysRqHeld = 0x8000;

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
  const auto* At = reinterpret_cast<const unsigned char*>(Text);
  while (*At) {
    int Extra = *At < 0x80 ? 0 : *At >= 0xF0 ? 3 : *At >= 0xE0 ? 2 : *At >= 0xC0 ? 1 : -1;
    if (Extra < 0) {
      ++At;
      continue;
    }
    char32_t Character = Extra == 0 ? *At : *At & (0x3F >> Extra);
    int Taken = 1;
    for (; Taken <= Extra && (At[Taken] & 0xC0) == 0x80; ++Taken) Character = Character << 6 | (At[Taken] & 0x3F);
    if (Taken == Extra + 1) Characters.push_back(Character);
    At += Taken;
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

// Seconds since local midnight now, from the wall clock (once, at start).
double LocalSecondsOfDay() {
  timespec Now;
  clock_gettime(CLOCK_REALTIME, &Now);
  tm Local;
  localtime_r(&Now.tv_sec, &Local);
  return Local.tm_hour * 3600.0 + Local.tm_min * 60.0 + Local.tm_sec + Now.tv_nsec / 1e9;
}

class WindowHost : public Host {
 public:
  ~WindowHost() override { Close(); }

  // Opens the window, its renderer and the audio device; false with Error
  // set when there is no window to be had.
  bool Open(const Options& Settings, std::string* Error);

  void Pump(bool Block) override;
  uint32_t ReadTicks() override;
  HostTimeOfDay TimeOfDay() override;
  void SpeakerChanged() override;
  void ClipboardText(const uint8_t* Text, int Length) override {
    SDL_SetClipboardText(ClipboardUtf8(Text, Length).c_str());
  }
  void ClipboardScreen() override { SDL_SetClipboardText(ClipboardScreenText(Display).c_str()); }
  void Finish(int Status) override;

 private:
  void Close();
  void OpenAudio();
  void SetProgramIcon();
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
  void Push(uint16_t Keystroke) {
    KeyboardPush(Keystroke);
    ++InputSerial;
  }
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
  // Ends the program as Alt-X does, or lets the exit handler's wait go on.
  void ActOnEndRequest();

  // Waits for an event until Deadline (at most LongestWaitMs); takes it.
  void WaitUntil(Clock::time_point Deadline);
  // What differs between the display and the frame on screen.
  enum class Change { None, Lines, Whole };
  // Lines: only lines First..Last - 1 of the picture in mode 12h; Whole: the
  // window must be drawn anew (exposed, resized, another mode, palette or
  // border).
  Change WhatChanged(int* First, int* Last) const;
  // Whether the window must be drawn again. The program often rewrites memory
  // with what it held, or writes where nothing shows (its cursor parked
  // below the screen): that is no new frame.
  bool FrameWanted();
  void PresentIfDue();
  void Present();

  double SecondsOfDay() const;
  uint32_t TicksNow() const;
  Clock::time_point NextTickAt() const;

  SDL_Window* Window = nullptr;
  uint32_t ShownGeneration = 0;
  std::unique_ptr<DisplayState> Shown = std::make_unique<DisplayState>();  // what the frame on screen shows
  std::vector<uint32_t> Pixels;                                            // the frame on screen, unscaled
  bool WindowStale = true;                                                 // exposed, resized, or never drawn
  Clock::time_point NextFrameAt;

  Clock::time_point StartClock;
  double StartSecondsOfDay = 0;
  uint32_t LastTicks = 0xFFFFFFFF;

  bool Held[SDL_NUM_SCANCODES] = {};
  bool RightAltIsAltGr = false;
  // A Ctrl or Alt combination of a letter or digit waits for the text that
  // the desktop may send for the same key press: the key's own character
  // confirms it, another one (AltGr's @ or µ) takes its place.
  uint16_t PendingCombination = 0;
  SDL_Keycode LastKeyBase = 0;  // what the last key pressed types on its own
  bool InsertToggled = false;
  uint16_t ReportedShift = 0;
  // Counts what the host has given the program: keystrokes and changes of the
  // shift keys. A tick read with nothing new since the last is a program
  // waiting (for a key, or out a pause), even with keys left in the buffer.
  uint32_t InputSerial = 0, SerialAtLastRead = 0;
  int ReadsOverWaitingKeys = 0;  // tick reads since then with keystrokes left waiting
  std::deque<uint16_t> Paste;
  bool QuitRequested = false;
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
  SetProgramIcon();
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

  StartClock = Clock::now();
  StartSecondsOfDay = LocalSecondsOfDay();
  NextFrameAt = StartClock;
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

double WindowHost::SecondsOfDay() const {
  return StartSecondsOfDay + std::chrono::duration<double>(Clock::now() - StartClock).count();
}

uint32_t WindowHost::TicksNow() const { return static_cast<uint64_t>(SecondsOfDay() * TickHz) % TicksPerDay; }

Clock::time_point WindowHost::NextTickAt() const {
  double Seconds = SecondsOfDay();
  double Next = (std::floor(Seconds * TickHz) + 1) / TickHz;
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Next - Seconds));
}

HostTimeOfDay WindowHost::TimeOfDay() {
  auto Hundredths = static_cast<uint64_t>(SecondsOfDay() * 100) % (24 * 3600 * 100);
  auto Seconds = static_cast<uint32_t>(Hundredths / 100);
  return {static_cast<uint8_t>(Seconds / 3600), static_cast<uint8_t>(Seconds / 60 % 60),
          static_cast<uint8_t>(Seconds % 60), static_cast<uint8_t>(Hundredths % 100)};
}

void WindowHost::Pump(bool Block) {
  for (;;) {
    TakeEvents();
    PresentIfDue();
    if (!Block || KeyboardCount() > 0) return;
    WaitUntil(FrameWanted() ? NextFrameAt : Clock::now() + std::chrono::milliseconds(LongestWaitMs));
  }
}

uint32_t WindowHost::ReadTicks() {
  TakeEvents();
  uint32_t Now = TicksNow();
  bool Fresh = InputSerial != SerialAtLastRead;
  if (Fresh || KeyboardCount() == 0) ReadsOverWaitingKeys = 0;
  // With a keystroke waiting, the key wait reads the count once more before
  // it returns: that read must not sleep. Reads that go on with keystrokes
  // left waiting are a pause being timed, keys typed ahead of it.
  bool KeyAboutToBeTaken = KeyboardCount() > 0 && ++ReadsOverWaitingKeys <= 3;
  // The count has not moved since the program last looked, nor has anything
  // come in: sleep until the next tick, or until a key or a change of the
  // shift keys comes.
  while (!Fresh && !KeyAboutToBeTaken && Now == LastTicks && InputSerial == SerialAtLastRead) {
    PresentIfDue();
    Clock::time_point Deadline = NextTickAt();
    if (FrameWanted()) Deadline = std::min(Deadline, NextFrameAt);
    WaitUntil(Deadline);
    TakeEvents();
    Now = TicksNow();
  }
  PresentIfDue();
  LastTicks = Now;
  SerialAtLastRead = InputSerial;
  return Now;
}

void WindowHost::WaitUntil(Clock::time_point Deadline) {
  auto Left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - Clock::now()).count();
  int Timeout = static_cast<int>(std::clamp<long long>(Left, 1, LongestWaitMs));
  SDL_Event Event;
  if (SDL_WaitEventTimeout(&Event, Timeout)) HandleEvent(Event);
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
  if (uint16_t Now = ShiftState(); Now != ReportedShift) {
    ReportedShift = Now;
    ++InputSerial;
  }
  KeyboardSetShiftState(ReportedShift);
  ActOnEndRequest();
}

void WindowHost::ActOnEndRequest() {
  if (!EndSignalled && !QuitRequested) return;
  EndSignalled = 0;
  QuitRequested = false;
  // Nothing of ours with a destructor is live here: ending unwinds past it.
  if (CpuRunning()) EndProgram(0);
  // The program has stopped and its exit handler waits for a key on its
  // message screen: give it one, so that it goes on to the end.
  Push(EscKeystroke);
}

void WindowHost::HandleEvent(const SDL_Event& Event) {
  if (Event.type != SDL_TEXTINPUT) FlushCombination();
  switch (Event.type) {
    case SDL_QUIT:
      QuitRequested = true;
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
      Paste.push_back(EnterKeystroke);
    } else if (Character == '\t') {
      Paste.push_back(TabKeystroke);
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
  if (Held[SDL_SCANCODE_RSHIFT]) State |= RightShiftDown;
  if (Held[SDL_SCANCODE_LSHIFT]) State |= LeftShiftDown;
  if (Held[SDL_SCANCODE_LCTRL]) State |= CtrlDown | LeftCtrlHeld;
  if (Held[SDL_SCANCODE_RCTRL]) State |= CtrlDown | RightCtrlHeld;
  if (Held[SDL_SCANCODE_LALT]) State |= AltDown | LeftAltHeld;
  if (Held[SDL_SCANCODE_RALT]) State |= AltDown | RightAltHeld;
  if (Locks & KMOD_SCROLL) State |= ScrollLockOn;
  if (Locks & KMOD_NUM) State |= NumLockOn;
  if (Locks & KMOD_CAPS) State |= CapsLockOn;
  if (InsertToggled) State |= InsertOn;
  if (Held[SDL_SCANCODE_SCROLLLOCK]) State |= ScrollLockHeld;
  if (Held[SDL_SCANCODE_NUMLOCKCLEAR]) State |= NumLockHeld;
  if (Held[SDL_SCANCODE_CAPSLOCK]) State |= CapsLockHeld;
  // SysRq is Alt with Print Screen on the enhanced keyboard.
  if (Held[SDL_SCANCODE_SYSREQ] || (Held[SDL_SCANCODE_PRINTSCREEN] && (State & AltDown))) State |= SysRqHeld;
  return State;
}

WindowHost::Change WindowHost::WhatChanged(int* First, int* Last) const {
  if (WindowStale || Pixels.empty() || Display.Mode != Shown->Mode || Display.TextRows != Shown->TextRows ||
      Display.Border != Shown->Border || std::memcmp(Display.Palette, Shown->Palette, sizeof Display.Palette) != 0)
    return Change::Whole;
  if (Display.Mode != GraphicsMode)
    return std::memcmp(Display.Cells, Shown->Cells, sizeof Display.Cells) != 0 ? Change::Whole : Change::None;
  *First = -1;
  for (int Y = 0; Y < GraphicsHeight; ++Y) {
    bool Differs = false;
    for (int Plane = 0; Plane < 4 && !Differs; ++Plane)
      Differs = std::memcmp(&Display.Planes[Plane][Y * BytesPerLine], &Shown->Planes[Plane][Y * BytesPerLine],
                            BytesPerLine) != 0;
    if (!Differs) continue;
    if (*First < 0) *First = Y;
    *Last = Y + 1;
  }
  return *First < 0 ? Change::None : Change::Lines;
}

bool WindowHost::FrameWanted() {
  if (WindowStale) return true;
  if (Display.Generation == ShownGeneration) return false;
  int First, Last;
  if (WhatChanged(&First, &Last) != Change::None) return true;
  ShownGeneration = Display.Generation;  // changed, but not where it shows
  return false;
}

void WindowHost::PresentIfDue() {
  if (!FrameWanted()) return;
  Clock::time_point Now = Clock::now();
  if (Now < NextFrameAt) return;  // the wait that follows ends in time for it
  Present();
  NextFrameAt = Now + FrameInterval;
}

void WindowHost::Present() {
  int First = 0, Last = 0;
  Change What = WhatChanged(&First, &Last);
  ShownGeneration = Display.Generation;
  WindowStale = false;
  SDL_Surface* Surface = SDL_GetWindowSurface(Window);  // a new one after a resize
  if (What == Change::None || !Surface) return;
  int Width, Height;
  DisplayPictureSize(Display, &Width, &Height);
  // The part of the picture to draw again: all of it, or the changed lines
  // narrowed to the pixels that changed.
  int Top = 0, Bottom = Height, Left = 0, Right = Width;
  if (What == Change::Whole) {
    Pixels.resize(static_cast<size_t>(Width) * Height);
    DisplayRender(Display, Pixels.data());
    *Shown = Display;
  } else {
    uint32_t Colours[16];
    for (int i = 0; i < 16; ++i) Colours[i] = EgaToRgb(Display.Palette[i] & 0x3F);
    Top = Height, Bottom = 0, Left = Width, Right = 0;
    for (int Y = First; Y < Last; ++Y) {
      for (int X = 0; X < Width; ++X) {
        uint32_t Colour = Colours[DisplayPixel(Display, X, Y)];
        if (Colour == Pixels[Y * Width + X]) continue;
        Pixels[Y * Width + X] = Colour;
        Top = std::min(Top, Y), Bottom = std::max(Bottom, Y + 1);
        Left = std::min(Left, X), Right = std::max(Right, X + 1);
      }
      for (auto Plane = 0; Plane < 4; ++Plane)
        std::memcpy(&Shown->Planes[Plane][Y * BytesPerLine], &Display.Planes[Plane][Y * BytesPerLine], BytesPerLine);
    }
    if (Top >= Bottom) return;  // rewritten with the same colours
  }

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
  SDL_Rect Changed = {Target.x + Left * Target.w / Width, Target.y + Top * Target.h / Height, 0, 0};
  Changed.w = Target.x + (Right * Target.w + Width - 1) / Width - Changed.x;
  Changed.h = Target.y + (Bottom * Target.h + Height - 1) / Height - Changed.y;

  if (SDL_MUSTLOCK(Surface) && SDL_LockSurface(Surface) != 0) return;
  uint32_t Border = EgaToRgb(Display.Border);
  if (What == Change::Whole)
    SDL_FillRect(Surface, nullptr, SDL_MapRGB(Surface->format, Border >> 16, Border >> 8 & 0xFF, Border & 0xFF));
  const int Bytes = Surface->format->BytesPerPixel;
  uint32_t LastColour = ~Pixels[0], LastMapped = 0;  // frames have few colours: map each run once
  std::vector<int> SourceColumn(static_cast<size_t>(Changed.w));
  for (int X = 0; X < Changed.w; ++X) SourceColumn[X] = (Changed.x + X - Target.x) * Width / Target.w;
  for (int Y = Changed.y; Y < Changed.y + Changed.h; ++Y) {
    const uint32_t* From = &Pixels[static_cast<size_t>((Y - Target.y) * Height / Target.h) * Width];
    auto* To = static_cast<uint8_t*>(Surface->pixels) + Y * Surface->pitch + Changed.x * Bytes;
    for (int X = 0; X < Changed.w; ++X, To += Bytes) {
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
  if (What == Change::Whole) {
    SDL_UpdateWindowSurface(Window);
  } else {
    SDL_UpdateWindowSurfaceRects(Window, &Changed, 1);
  }
}

}  // namespace

std::unique_ptr<Host> CreateWindowHost(const Options& Settings, std::string* Error) {
  auto Created = std::make_unique<WindowHost>();
  if (!Created->Open(Settings, Error)) return nullptr;
  return Created;
}
