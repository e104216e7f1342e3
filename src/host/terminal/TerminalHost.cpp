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
constexpr int ModeAnswerTimeoutMs = 500;  // an end this soon after the start waits for the answers' rest
constexpr size_t MostAnswerBytes = 1024;  // the answers are some 30 bytes; more than this closes them
constexpr int WheelRows = 3;              // a notch of the mouse wheel scrolls the view this far
bool ClipboardTaken = false;              // the terminal takes OSC 52 (terminfo's Ms)

// Alt-X and Ctrl-C, which end the program while the too-small notice shows.
bool EndsUnderNotice(const TerminalKey& Key) {
  const KeyModifiers& Held = Key.Modifiers;
  return (Key.Key == PcKey::X && Held.Alt && !Held.Ctrl) || (Key.Key == PcKey::C && Held.Ctrl && !Held.Alt);
}

// The view key, which scrolls a view of fewer rows than the grid: F8 alone,
// a key the program gives no meaning of its own.
bool ScrollsView(const TerminalKey& Key) {
  const KeyModifiers& Held = Key.Modifiers;
  return Key.Key == PcKey::F8 && !Held.Shift && !Held.Ctrl && !Held.Alt;
}

double MonotonicSeconds() { return RealClockNow() / 1e6; }

class TerminalHost : public Host {
 public:
  TerminalHost(ColourDepth Depth, const TerminfoEntry& Entry, bool Asked)
      : Screen(Depth), Entry(Entry), AnswersAwaited(Asked) {
    Screen.UseTerminalCursor(Entry.CursorStyle);
    ReadSize();
  }

  ~TerminalHost() override { Release(); }

  HostMicroseconds Now() override { return RealClockNow(); }

  // The terminal's first frame is the picture the program first looks for
  // input with, as the window's is: the blank screens of the start's mode
  // changes are not shown. After it, a picture lost (resized, resumed,
  // scrolled) is drawn again here.
  void PollInput() override {
    HandleEvents();
    Collect(Watch(0));
    if (MustRedraw) Write(Screen.Update(Display, NoChanges));
  }

  void WaitForInput(HostMicroseconds Deadline) override {
    if (MustRedraw) Write(Screen.Update(Display, NoChanges));
    Watch(WaitMs(MillisecondsUntil(Deadline, -1)));
  }
  void ClipboardText(const uint8_t* Text, int Length) override { SendClipboard(ClipboardUtf8(Text, Length)); }

  void ClipboardScreen() override { SendClipboard(ClipboardScreenText(Display)); }

  void Present(const DisplayChanges& Changes) override {
    if (Drawn) Write(Screen.Update(Display, Changes));
  }

  // Writes a frame to the terminal, while it is ours.
  void Write(std::string Out) {
    MustRedraw = false;
    Drawn = true;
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
  // Gives the terminal back and removes the handlers; once. An end soon
  // after the start first waits a little for the answers still to come,
  // which would otherwise reach the shell as typed.
  void Release() {
    if (Released) return;
    Released = true;
    AwaitAnswers();
    GiveTerminalBack();
    RemoveSignalHandlers();
  }

  // The terminal's answers to the start's questions among the reports the
  // decoder kept apart: once they are closed, the terminal is given back
  // with the cursor and wrap it had.
  void TakeAnswers() {
    std::string Reports = Decoder.TakeReports();
    if (!AnswersAwaited || Reports.empty()) return;
    Answers += Reports;
    if (Answers.size() > MostAnswerBytes) {
      AnswersAwaited = false;  // no terminal answers so much: the defaults stay
      return;
    }
    TerminalStartModes Before;
    Before.AutoWrap = Entry.AutoWrap;
    bool Done = false;
    ReadModeAnswers(Answers, &Before, &Done);
    if (!Done) return;
    AnswersAwaited = false;
    SetRestoringSequence(RestoringSequence(Before.AutoWrap, Entry.CursorStyle, Before.CursorShown));
  }

  // Reads, until the answers are closed or ModeAnswerTimeoutMs have passed
  // since the questions, what the terminal sends; keys typed then go
  // nowhere, the program has ended.
  void AwaitAnswers() {
    std::vector<TerminalKey> Ignored;
    for (;;) {
      int Left = static_cast<int>(ModeAnswerTimeoutMs - (MonotonicSeconds() - AskedAt) * 1000);
      if (!AnswersAwaited || InputGone || Left <= 0) return;
      pollfd Input = {InputFd, POLLIN, 0};
      int Ready = poll(&Input, 1, Left);
      if (Ready < 0 && errno == EINTR) continue;
      char Buffer[256];
      ssize_t Got = Ready > 0 ? read(InputFd, Buffer, sizeof Buffer) : 0;
      if (Got <= 0) return;
      Decoder.Feed(Buffer, static_cast<size_t>(Got), &Ignored);
      TakeAnswers();
    }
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

  // How long the decoder's held bytes may wait for their rest: the escape
  // timeout, or, for an answer still awaited that came in pieces, as long as
  // the answers may take (a piece of one read as keys would type them).
  int HeldTimeoutMs() const { return AnswersAwaited && Decoder.HoldsReport() ? ModeAnswerTimeoutMs : EscapeTimeoutMs; }

  // How long a wait may last: Ms (-1 for ever), shortened to the end of the
  // held bytes' timeout while a sequence is incomplete.
  int WaitMs(int Ms) const {
    if (!Decoder.Waiting()) return Ms;
    int Left = static_cast<int>(std::ceil(HeldTimeoutMs() - (MonotonicSeconds() - HeldSince) * 1000));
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
    if (Decoder.Waiting() && (MonotonicSeconds() - HeldSince) * 1000 >= HeldTimeoutMs()) Decoder.TimeOut(&Keys);
    TakeAnswers();
    // Under the notice of a terminal too small, keys do not reach the hidden
    // program; only the two that end it do. A view of some of the grid's rows
    // takes the wheel and its key for itself.
    bool Hidden = Screen.TooSmall(Display), Viewing = Screen.ShowsView(Display);
    KeyboardSetShiftState(Hidden ? 0 : Decoder.ShiftState());
    for (const TerminalKey& Key : Keys) {
      if (Key.Wheel != 0 || (Viewing && ScrollsView(Key))) {
        if (!Viewing) continue;
        if (Key.Wheel != 0)
          Screen.ScrollView(Key.Wheel * WheelRows);
        else
          Screen.PageView();
        MustRedraw = true;
      } else if (Hidden) {
        if (EndsUnderNotice(Key)) PlatformRequestEnd();
      } else if (uint16_t Keystroke = TerminalKeystroke(Key)) {
        KeyboardPush(Keystroke);
        Screen.FollowWork();
      }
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
  TerminfoEntry Entry;
  TerminalDecoder Decoder;
  double HeldSince = 0;  // when the decoder's held bytes came
  bool MustRedraw = true;
  bool Drawn = false;  // the first frame is on the terminal
  bool WasSounding = false;
  bool InputGone = false;
  bool Released = false;
  // The answers to the questions asked as the host started.
  double AskedAt = MonotonicSeconds();
  bool AnswersAwaited;
  std::string Answers;  // the reports so far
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
  // terminal back, an end asked for during the start included.
  InstallSignalHandlers();
  GiveBackAtExit();
  // How the cursor and the wrap were before, as far as the terminal tells
  // (or its terminfo entry, for the wrap), so that they are given back so:
  // the answers come with the keys, and until then the terminal is given
  // back with the cursor shown and the entry's wrap. The program's cursor is
  // the terminal's own where the terminal can shape it; its shape goes back
  // to the terminal's default.
  TakeModes();
  bool Asked = AskStartModes(OutputFd);
  TakeScreen(EnteringSequence(), RestoringSequence(Entry.AutoWrap, Entry.CursorStyle, true));
  return std::make_unique<TerminalHost>(Depth, Entry, Asked);
}
