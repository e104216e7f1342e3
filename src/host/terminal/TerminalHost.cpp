#include "host/terminal/TerminalHost.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/common/ClipboardText.h"
#include "host/common/RealClock.h"
#include "host/terminal/TerminalHandover.h"
#include "host/terminal/TerminalInput.h"
#include "host/terminal/TerminalModes.h"
#include "host/terminal/TerminalScreen.h"
#include "host/terminal/TerminalSequences.h"
#include "host/terminal/TerminalSignals.h"
#include "host/terminal/Terminfo.h"
#include "platform/Host.h"

namespace {

const DisplayChanges NoChanges = {false, 0, 0, {}, {}};
constexpr int InputFd = TerminalInputFd, OutputFd = TerminalOutputFd;
constexpr int ModeAnswerTimeoutMs = 500;  // a terminal that answers nothing delays the start this long
bool ClipboardTaken = false;              // the terminal takes OSC 52 (terminfo's Ms)

// Alt-X and Ctrl-C, which end the program while the too-small notice shows.
bool EndsUnderNotice(const TerminalKey& Key) {
  const KeyModifiers& Held = Key.Modifiers;
  return (Key.Key == PcKey::X && Held.Alt && !Held.Ctrl) || (Key.Key == PcKey::C && Held.Ctrl && !Held.Alt);
}

double MonotonicSeconds() { return RealClockNow() / 1e6; }

class TerminalHost : public Host {
 public:
  TerminalHost(ColourDepth Depth, bool CursorStyle, std::string TypedAhead)
      : Screen(Depth), EarlyInput(std::move(TypedAhead)) {
    Screen.UseTerminalCursor(CursorStyle);
    ReadSize();
  }

  ~TerminalHost() override { Release(); }

  HostMicroseconds Now() override { return RealClockNow(); }

  void PollInput() override {
    HandleEvents();
    Collect(Watch(0));
    if (MustRedraw) Write(Screen.Update(Display, NoChanges));  // the terminal's picture was lost (resized, resumed)
  }

  void WaitForInput(HostMicroseconds Deadline) override { Watch(WaitMs(MillisecondsUntil(Deadline, -1))); }
  void ClipboardText(const uint8_t* Text, int Length) override { SendClipboard(ClipboardUtf8(Text, Length)); }

  void ClipboardScreen() override { SendClipboard(ClipboardScreenText(Display)); }

  void Present(const DisplayChanges& Changes) override { Write(Screen.Update(Display, Changes)); }

  // Writes a frame to the terminal, while it is ours.
  void Write(std::string Out) {
    MustRedraw = false;
    if (Out.empty() || !TerminalIsTaken()) return;
    // One synchronised update, so that the terminal never shows half a
    // frame; a short run of cells (the clock's digits) shows at once.
    if (Screen.WroteMuch()) Out = SynchronisedFrame(Out);
    WriteToTerminal(Out.data(), Out.size());
  }

  void SpeakerChanged() override {
    // The terminal has no speaker of ours; its bell marks the tone's start.
    bool Sounding = SpeakerSounding();
    if (Sounding && !WasSounding) WriteToTerminal("\a", 1);
    WasSounding = Sounding;
  }

  void Finish(int) override { Release(); }

 private:
  // Gives the terminal back and removes the handlers; once.
  void Release() {
    if (Released) return;
    Released = true;
    GiveTerminalBack();
    RemoveSignalHandlers();
  }

  void ReadSize() {
    winsize Size = {};
    if (ioctl(OutputFd, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0 && Size.ws_row > 0)
      Screen.SetSize(Size.ws_col, Size.ws_row);
    else
      Screen.SetSize(TextColumns, 30);
  }

  // Signals that came since the last look: the size, a resume, an end.
  void HandleEvents() {
    if (TakeSizeChange()) {
      ReadSize();
      MustRedraw = true;
    }
    if (TakeResume()) {
      Screen.Invalidate();
      MustRedraw = true;
    }
    if (TakeEndRequest()) PlatformRequestEnd();
  }

  // How long a wait may last: Ms (-1 for ever), shortened to the end of the
  // escape timeout while a sequence is incomplete.
  int WaitMs(int Ms) const {
    if (!Decoder.Waiting()) return Ms;
    int Left = static_cast<int>(std::ceil(EscapeTimeoutMs - (MonotonicSeconds() - HeldSince) * 1000));
    if (Left < 0) Left = 0;
    return Ms < 0 || Left < Ms ? Left : Ms;
  }

  // Waits up to Ms (-1: for ever) for input or a signal, and empties the
  // wake-up pipe; true when the terminal has bytes (or hung up).
  bool Watch(int Ms) {
    pollfd Fds[2] = {{InputFd, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    pollfd* First = InputGone ? &Fds[1] : &Fds[0];
    int Ready = poll(First, InputGone ? 1 : 2, Ms);
    if (Ready > 0 && (Fds[1].revents & POLLIN)) DrainWake();
    return Ready > 0 && !InputGone && (Fds[0].revents & (POLLIN | POLLHUP | POLLERR));
  }

  // Moves what the terminal sent (when Readable) into the keyboard buffer
  // and the shift state; a held escape sequence that timed out becomes its keys.
  void Collect(bool Readable) {
    std::vector<TerminalKey> Keys;
    if (!EarlyInput.empty()) {
      // Keys typed while the terminal was asked about its modes.
      Decoder.Feed(EarlyInput.data(), EarlyInput.size(), &Keys);
      EarlyInput.clear();
      HeldSince = MonotonicSeconds();
    }
    if (Readable) {
      char Buffer[512];
      ssize_t Got = read(InputFd, Buffer, sizeof Buffer);
      if (Got > 0) {
        Decoder.Feed(Buffer, static_cast<size_t>(Got), &Keys);
        HeldSince = MonotonicSeconds();
      } else if (Got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal hung up: end as a SIGHUP would.
        InputGone = true;
        PlatformRequestEnd();
      }
    }
    if (Decoder.Waiting() && (MonotonicSeconds() - HeldSince) * 1000 >= EscapeTimeoutMs) Decoder.TimeOut(&Keys);
    // Under the notice of a terminal too small, keys do not reach the hidden
    // program; only the two that end it do.
    bool Hidden = Screen.TooSmall(Display);
    KeyboardSetShiftState(Hidden ? 0 : Decoder.ShiftState());
    for (const TerminalKey& Key : Keys) {
      if (Hidden) {
        if (EndsUnderNotice(Key)) PlatformRequestEnd();
        continue;
      }
      if (uint16_t Keystroke = TerminalKeystroke(Key)) KeyboardPush(Keystroke);
    }
  }

  // The clipboard's new text to the terminal, as OSC 52 with the text in
  // base64, where the terminal takes it.
  void SendClipboard(const std::string& Text) {
    if (!ClipboardTaken || !TerminalIsTaken()) return;
    std::string Sequence = ClipboardSequence(Text);
    WriteToTerminal(Sequence.data(), Sequence.size());
  }

  TerminalScreen Screen;
  TerminalDecoder Decoder;
  double HeldSince = 0;  // when the decoder's held bytes came
  bool MustRedraw = true;
  bool WasSounding = false;
  bool InputGone = false;
  bool Released = false;
  std::string EarlyInput;  // typed before the first look at the input
};

}  // namespace

std::unique_ptr<Host> CreateTerminalHost(const Options& Settings, std::string* Error) {
  if (!isatty(InputFd) || !isatty(OutputFd)) {
    *Error = "--terminal needs a terminal on standard input and output";
    return nullptr;
  }
  if (!SaveTerminalModes()) {
    *Error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }
  const char* ColourTerm = std::getenv("COLORTERM");
  const char* Term = std::getenv("TERM");
  TerminfoEntry Entry = ReadTerminfo();
  ClipboardTaken = Entry.Clipboard;
  ColourDepth Depth =
      ChooseColourDepth(Settings.Colours, ColourTerm ? ColourTerm : "", Term ? Term : "", Entry.Rgb, Entry.Colours);
  if (!OpenWakePipe(Error)) return nullptr;

  // The handlers first: every end from the first changed mode on gives the
  // terminal back, an end asked for during the questions included.
  InstallSignalHandlers();
  GiveBackAtExit();
  // How the cursor and the wrap were before, as far as the terminal tells
  // (or its terminfo entry, for the wrap), so that they are given back so.
  TakeModes();
  TerminalStartModes Before = QueryStartModes(InputFd, OutputFd, Entry.AutoWrap, ModeAnswerTimeoutMs);
  // The program's cursor is the terminal's own where the terminal can shape
  // it; its shape goes back to the terminal's default.
  TakeScreen(EnteringSequence(), RestoringSequence(Before.AutoWrap, Entry.CursorStyle, Before.CursorShown));
  return std::make_unique<TerminalHost>(Depth, Entry.CursorStyle, std::move(Before.TypedAhead));
}
