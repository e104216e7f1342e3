#include "host/browser/BrowserHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "host/browser/BrowserKeys.h"
#include "host/common/ClipboardText.h"
#include "host/common/PasteText.h"
#include "host/common/RealClock.h"
#include "host/common/SpeakerTone.h"

// The page's side (BrowserPage.js).
extern "C" {
// Takes the oldest key event: its KeyboardEvent.code and the character it
// types (KeyboardEvent.key when that is one character, else empty) into the
// buffers; returns its BrowserKeyBits, or -1 when none is queued.
int meridox_take_key(char* Code, int CodeSize, char* Text, int TextSize);
// Key events queued and not yet taken.
int meridox_keys_queued();
// Bytes (with the closing NUL) of text pasted and not yet taken, 0 for none;
// meridox_take_paste copies it into Text.
int meridox_paste_size();
void meridox_take_paste(char* Text, int Size);
// The one asynchronous import: returns after Milliseconds (-1: no limit) or
// when a key or a paste comes, whichever is first.
void meridox_wait(int Milliseconds);
// How the page's address sets the clock: 0 it does not, 1 it starts at
// --clock, 2 it stands still there.
int meridox_clock_setting();
// A run-time error a test asked for (?fault=N), once, or 0.
int meridox_fault_asked();
// The picture's size and the border's colour (0xRRGGBB) changed.
void meridox_picture(int Width, int Height, int BorderRgb);
// The area X, Y, Width x Height of Frame, the whole picture (FrameWidth x
// FrameHeight pixels of R, G, B, A bytes), changed.
void meridox_blit(const uint8_t* Frame, int FrameWidth, int FrameHeight, int X, int Y, int Width, int Height);
// The speaker sounds at Hz, or stops.
void meridox_speaker(int Sounding, double Hz);
// Text for the clipboard, in UTF-8.
void meridox_clipboard(const char* Utf8);
// The file Name of Size bytes was written: the page offers it as a download.
void meridox_file_placed(const char* Name, const uint8_t* Bytes, int Size);
// The program ended with Status.
void meridox_finish(int Status);
}

namespace {

constexpr int FeedDepth = 8;  // keystrokes moved into the BIOS buffer at once, as a paste is fed
constexpr int LongestTextBytes = 16;

// How the clock runs: the real one, the --clock of the address running from
// there, or standing still there.
enum class BrowserClock { Real, FromSetting, Frozen };

class BrowserHost;
BrowserHost* Running = nullptr;  // for the exports the page's audio calls

class BrowserHost : public Host {
 public:
  BrowserHost(const Options& Settings, BrowserClock Clock) : Clock(Clock) {
    if (Clock != BrowserClock::Real) {
      // As the script host starts its virtual clock: at the first tick at or after the time.
      StartOfDay = TimerMicroseconds(static_cast<uint64_t>(std::ceil(Settings.StartSeconds * TickHz)));
      FrozenAt = StartOfDay;
    }
    Running = this;
  }
  ~BrowserHost() override { Running = nullptr; }

  HostMicroseconds Now() override {
    switch (Clock) {
      case BrowserClock::Real:
        return RealClockNow();
      case BrowserClock::Frozen:
        return FrozenAt;
      case BrowserClock::FromSetting:
        break;
    }
    if (Origin < 0) Origin = emscripten_get_now();
    return StartOfDay + static_cast<HostMicroseconds>((emscripten_get_now() - Origin) * 1000);
  }

  void PollInput() override {
    LookedForInput = true;
    // A look for input that follows no wait is the program's own: it asks
    // for a key (a look after a wait belongs to the wait).
    bool Asked = !AfterWait;
    AfterWait = false;
    // A test's run-time error comes with its first key, which it takes.
    if (meridox_keys_queued() && KeyboardCount() == 0)
      if (int Fault = meridox_fault_asked()) {
        char Code[32], Text[LongestTextBytes];
        meridox_take_key(Code, sizeof Code, Text, sizeof Text);
        PlatformRequestFault(Fault);
        return;
      }
    if (int Size = meridox_paste_size()) {
      std::string Text(static_cast<size_t>(Size), '\0');
      meridox_take_paste(Text.data(), Size);
      for (uint16_t Key : PasteKeystrokes(Text.c_str())) Paste.push_back(Key);
    }
    FeedPaste(&Paste);
    // A few keystrokes at a time, as a paste is fed: a burst of events (a
    // tab that was in the background, a test typing) waits in the page's
    // queue rather than overflowing the 15-key BIOS buffer.
    char Code[32], Text[LongestTextBytes];
    int Bits;
    int Before = KeyboardCount();
    while (KeyboardCount() < FeedDepth && (Bits = meridox_take_key(Code, sizeof Code, Text, sizeof Text)) >= 0) {
      Held = Bits;
      if (!(Bits & BrowserKeyUp)) KeyDown(Code, Text, Bits);
    }
    KeyboardSetShiftState(BrowserShiftState(Held, InsertToggled));
    if (KeyboardCount() > Before || Before > 0)
      WaitsForKey = false;
    else if (Asked)
      WaitsForKey = true;
  }

  void WaitForInput(HostMicroseconds Deadline) override {
    bool Queued = meridox_keys_queued() || !Paste.empty();
    if (Queued && KeyboardCount() < FeedDepth) return;  // PollInput has something to take
    AfterWait = true;
    int Milliseconds = -1;
    if (Clock == BrowserClock::Frozen) {
      // A test's clock, as the script host's runs: a pause of the program's
      // own (the error tone's) passes at once, and the clock stands still
      // once the program asks for a key and has none; then the wait is for one.
      if (Deadline != NoDeadline && (Queued || !WaitsForKey)) {
        FrozenAt = std::max(FrozenAt, Deadline);
        return;
      }
    } else if (Deadline != NoDeadline) {
      HostMicroseconds Time = Now();
      Milliseconds =
          Deadline > Time ? static_cast<int>(std::min<HostMicroseconds>((Deadline - Time + 999) / 1000, 60000)) : 0;
    }
    meridox_wait(Milliseconds);
  }

  // The page's first frame is the picture the program first looks for input
  // with, as the desktop window's is: the blank screens of the mode sets on
  // the way there are not shown.
  void Present(const DisplayChanges& Changes) override {
    if (!LookedForInput) return;
    int Width, Height;
    DisplayPictureSize(Display, &Width, &Height);
    uint32_t Border = EgaToRgb(Display.Border);
    bool Everything = Changes.Everything || Width != ShownWidth || Height != ShownHeight || Border != ShownBorder;
    if (Everything) {
      if (Width != ShownWidth || Height != ShownHeight) {
        // Left as they come: a whole picture is rendered and shown next.
        Shown.reset(new uint32_t[static_cast<size_t>(Width) * Height]);
        Rendered.reset(new uint32_t[static_cast<size_t>(Width) * Height]);
      }
      ShownWidth = Width, ShownHeight = Height, ShownBorder = Border;
      meridox_picture(Width, Height, static_cast<int>(Border));
    }
    PictureArea Areas[MostChangedAreas];
    int Count = 1;
    if (Everything)
      Areas[0] = {0, 0, Width, Height};
    else
      Count = DisplayChangedAreas(Display, Changes, Areas);
    for (int Each = 0; Each < Count; ++Each) Blit(Areas[Each], Everything);
  }

  void SpeakerChanged() override {
    Sounding = SpeakerSounding();
    Hz = SpeakerFrequencyHz();
    meridox_speaker(Sounding, Hz);
  }

  void ClipboardText(const uint8_t* Text, int Length) override {
    meridox_clipboard(ClipboardUtf8(Text, Length).c_str());
  }
  void ClipboardScreen() override { meridox_clipboard(ClipboardScreenText(Display).c_str()); }

  void FilePlaced(const char* Name, const uint8_t* Bytes, size_t Size) override {
    // The file is in the page's memory: its bytes go to the page, which
    // offers them as a download.
    if (Bytes) meridox_file_placed(Name, Bytes, static_cast<int>(Size));
  }

  void Finish(int Status) override {
    LookedForInput = true;
    Sounding = false;
    meridox_speaker(0, 0);
    Present(DisplayChanged);  // the text screen the exit handler leaves
    meridox_finish(Status);
  }

  // The page's audio: Count samples of the speaker's tone.
  void RenderTone(float* Samples, int Count, int SampleRate) {
    if (!Tone || ToneRate != SampleRate) {
      Tone = std::make_unique<SpeakerTone>(SampleRate);
      ToneRate = SampleRate;
    }
    Tone->Set(Sounding, Hz);
    Tone->Render(Samples, Count);
  }

 private:
  void KeyDown(const char* Code, const char* Text, int Bits) {
    bool Shift = Bits & BrowserShift, Ctrl = Bits & BrowserCtrl, Alt = Bits & BrowserAlt;
    bool NumLock = Bits & BrowserNumLock, Repeat = Bits & BrowserRepeat;
    if (Bits & BrowserAltGraph) Ctrl = Alt = false;  // the layout's third level types characters
    PcKey Pressed = BrowserKeyAt(Code);
    if (FunctionPrefix && !Repeat) {
      // Ctrl-F, then 1-9, 0, - or = (by position) types F1-F12, for the keys
      // a browser keeps for itself; any other key gives Ctrl-F and then itself.
      FunctionPrefix = false;
      static const char* const Positions[] = {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6",
                                              "Digit7", "Digit8", "Digit9", "Digit0", "Minus",  "Equal"};
      for (int Each = 0; Each < 12; ++Each)
        if (std::strcmp(Code, Positions[Each]) == 0) {
          KeyboardPush(BiosKeystroke(static_cast<PcKey>(static_cast<int>(PcKey::F1) + Each), {}));
          return;
        }
      KeyboardPush(BiosKeystroke(PcKey::F, {false, true, false, false}));
      if (Pressed == PcKey::F && Ctrl && !Alt && !Shift) return;  // Ctrl-F twice: one Ctrl-F
    } else if (Pressed == PcKey::F && Ctrl && !Alt && !Shift && !Repeat) {
      FunctionPrefix = true;
      return;
    }
    // The BIOS flips its Insert flag on the Ins keystroke.
    if (!Repeat && (Pressed == PcKey::Insert || (Pressed == PcKey::Keypad0 && NumLock == Shift)))
      InsertToggled = !InsertToggled;
    if (uint16_t Keystroke = BiosKeystroke(Pressed, {Shift, Ctrl, Alt, NumLock})) {
      KeyboardPush(Keystroke);
      return;
    }
    if (Ctrl || Alt || !Text[0]) return;
    // The character the layout types on this key.
    int32_t Character;
    size_t Size = std::strlen(Text);
    if (Utf8Decode(Text, Size, 0, &Character) != Size || Character < 0) return;
    int Cp437 = Cp437FromUnicode(static_cast<char32_t>(Character));
    if (Cp437 >= 0x20) KeyboardPush(TextKeystroke(static_cast<uint8_t>(Cp437)));
  }

  // Renders Area and hands the page the rectangle of it that differs from
  // what the canvas shows (the clock drawn again with the same digits costs
  // nothing), in the whole picture as the canvas's R, G, B, A bytes.
  void Blit(const PictureArea& Area, bool Everything) {
    if (Area.Left >= Area.Right || Area.Top >= Area.Bottom) return;
    // The palette in the canvas's R, G, B, A bytes (little-endian words).
    uint32_t Colours[16];
    DisplayPaletteRgb(Display, Colours);
    for (uint32_t& Colour : Colours)
      Colour = 0xFF000000u | (Colour & 0xFF) << 16 | (Colour & 0xFF00) | (Colour >> 16 & 0xFF);
    DisplayRenderAreaIn(Display, Area, Colours, Rendered.get());
    size_t Width = static_cast<size_t>(ShownWidth);
    if (Everything) {
      // All of it is new: the rendering becomes what is shown.
      std::swap(Shown, Rendered);
      meridox_blit(reinterpret_cast<const uint8_t*>(Shown.get()), ShownWidth, ShownHeight, Area.Left, Area.Top,
                   Area.Right - Area.Left, Area.Bottom - Area.Top);
      return;
    }
    int Left = Area.Right, Right = Area.Left, Top = Area.Bottom, Bottom = Area.Top;
    for (int Y = Area.Top; Y < Area.Bottom; ++Y) {
      const uint32_t* New = &Rendered[Y * Width];
      const uint32_t* Old = &Shown[Y * Width];
      int First = Area.Left, Last = Area.Right - 1;
      while (First <= Last && New[First] == Old[First]) ++First;
      if (First > Last) continue;
      while (New[Last] == Old[Last]) --Last;
      Left = std::min(Left, First), Right = std::max(Right, Last + 1);
      Top = std::min(Top, Y), Bottom = Y + 1;
    }
    if (Left >= Right) return;
    for (int Y = Top; Y < Bottom; ++Y)
      std::memcpy(&Shown[Y * Width + Left], &Rendered[Y * Width + Left],
                  static_cast<size_t>(Right - Left) * sizeof(uint32_t));
    meridox_blit(reinterpret_cast<const uint8_t*>(Shown.get()), ShownWidth, ShownHeight, Left, Top, Right - Left,
                 Bottom - Top);
  }

  BrowserClock Clock;
  HostMicroseconds StartOfDay = 0, FrozenAt = 0;
  double Origin = -1;  // the page's clock (ms) at the first look, for a clock set by the address
  int Held = 0;        // the last key event's bits: what is held and locked
  bool InsertToggled = false, FunctionPrefix = false;
  bool LookedForInput = false;  // the program has looked for input: its frames are shown from now on
  bool AfterWait = false;       // the last call was a wait: the next look for input belongs to it
  bool WaitsForKey = false;     // the program asked for a key and found none (a frozen clock stops)
  std::deque<uint16_t> Paste;
  int ShownWidth = 0, ShownHeight = 0;
  uint32_t ShownBorder = 0xFFFFFFFF;
  // What the canvas shows and a rendering of the picture's changed areas,
  // both in the canvas's byte order.
  std::unique_ptr<uint32_t[]> Shown, Rendered;
  bool Sounding = false;
  double Hz = 0;
  std::unique_ptr<SpeakerTone> Tone;
  int ToneRate = 0;
};

}  // namespace

std::unique_ptr<Host> CreateBrowserHost(const Options& Settings) {
  int Setting = meridox_clock_setting();
  BrowserClock Clock = Setting == 2   ? BrowserClock::Frozen
                       : Setting == 1 ? BrowserClock::FromSetting
                                      : BrowserClock::Real;
  return std::make_unique<BrowserHost>(Settings, Clock);
}

// For the page's audio (a script processor on the page's own thread): Count
// samples of the speaker's tone at SampleRate into Samples.
extern "C" EMSCRIPTEN_KEEPALIVE void meridox_render_tone(float* Samples, int Count, int SampleRate) {
  if (Running)
    Running->RenderTone(Samples, Count, SampleRate);
  else
    std::fill(Samples, Samples + Count, 0.0f);
}
