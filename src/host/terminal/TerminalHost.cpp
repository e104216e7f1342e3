#include "host/terminal/TerminalHost.h"

#include <fcntl.h>
#include <poll.h>
#include <resolv.h>  // b64_ntop
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

#include "host/common/ClipboardText.h"
#include "host/common/RealClock.h"
#include "host/terminal/TerminalInput.h"
#include "host/terminal/TerminalModes.h"
#include "host/terminal/TerminalScreen.h"
#include "platform/Host.h"

namespace {

const DisplayChanges NoChanges = {false, 0, 0, {}, {}};
constexpr int InputFd = STDIN_FILENO, OutputFd = STDOUT_FILENO;
// xterm's save and restore of private modes (XTSAVE, XTRESTORE) for Meta and
// Alt sending ESC: a user's own setting comes back, whatever it was. The
// 8-bit form an xterm sends otherwise (Alt-X as "ø") is not taken for Alt:
// ø, ð, þ and others are plain keys of real layouts (Danish, Norwegian,
// Icelandic), and Alt-X ends the program.
constexpr const char* SaveMetaModes = "\x1b[?1036;1039s";
constexpr const char* RestoreMetaModes = "\x1b[?1036;1039r";
constexpr int ModeAnswerTimeoutMs = 500;  // a terminal that answers nothing delays the start this long

// The terminal's state as the handlers need it: only what async-signal-safe
// calls (write, tcsetattr, sigaction, raise) can use.
struct termios SavedModes, RawModes;
char EnterSequence[128], RestoreSequence[128];
size_t EnterLength = 0, RestoreLength = 0;
volatile sig_atomic_t TerminalTaken = 0;  // modes and screen are ours, to be given back
volatile sig_atomic_t EndRequested = 0;   // SIGINT, SIGTERM or SIGHUP came (or the terminal went)
volatile sig_atomic_t SizeChanged = 0;    // SIGWINCH came
bool ClipboardSequence = false;           // the terminal takes OSC 52 (terminfo's Ms)
volatile sig_atomic_t Resumed = 0;        // the process was stopped and continued: draw everything again
int WakePipe[2] = {-1, -1};               // the handlers wake a waiting poll through it

const int EndSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Every other signal whose default action ends the process (KILL and STOP
// aside, which nothing can catch): the terminal is given back, then the
// signal takes its default action.
const int FatalStandardSignals[] = {SIGSEGV,   SIGBUS,  SIGILL,    SIGFPE,  SIGABRT, SIGQUIT, SIGTRAP,
                                    SIGSYS,    SIGXCPU, SIGXFSZ,   SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                                    SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPWR,  SIGIO};
std::vector<int> ListFatalSignals() {
  std::vector<int> Signals(std::begin(FatalStandardSignals), std::end(FatalStandardSignals));
  for (int Signal = SIGRTMIN; Signal <= SIGRTMAX; ++Signal) Signals.push_back(Signal);  // real-time: they end it too
  return Signals;
}
const std::vector<int> FatalSignals = ListFatalSignals();
struct sigaction PreviousActions[NSIG];

void WriteAll(const char* Data, size_t Length) {
  while (Length > 0) {
    ssize_t Written = write(OutputFd, Data, Length);
    if (Written < 0 && errno == EINTR) continue;
    if (Written <= 0) return;  // the terminal is gone: nothing more to show
    Data += Written;
    Length -= static_cast<size_t>(Written);
  }
}

// Gives the terminal back: the restoring sequence, then the saved modes.
// Async-signal-safe.
void GiveTerminalBack() {
  if (!TerminalTaken) return;
  TerminalTaken = 0;
  int SavedErrno = errno;
  WriteAll(RestoreSequence, RestoreLength);
  tcsetattr(InputFd, TCSADRAIN, &SavedModes);
  errno = SavedErrno;
}

// Takes the terminal (again): raw modes, then the entering sequence.
// Async-signal-safe.
void TakeTerminal() {
  int SavedErrno = errno;
  tcsetattr(InputFd, TCSADRAIN, &RawModes);
  WriteAll(EnterSequence, EnterLength);
  TerminalTaken = 1;
  errno = SavedErrno;
}

void Wake() {
  int SavedErrno = errno;
  char Byte = 0;
  if (WakePipe[1] >= 0 && write(WakePipe[1], &Byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = SavedErrno;
}

void OnEndSignal(int) {
  EndRequested = 1;
  Wake();
}

void OnSizeChange(int) {
  SizeChanged = 1;
  Wake();
}

void OnFatalSignal(int Signal) {
  GiveTerminalBack();
  // Let the handler that was there before (or the default) take the signal:
  // a real fault strikes again on return, a sent one is pending until then.
  sigaction(Signal, &PreviousActions[Signal], nullptr);
  raise(Signal);
}

void OnStop(int) {
  // Ctrl-Z from outside: give the terminal back while stopped.
  bool Taken = TerminalTaken;
  GiveTerminalBack();
  struct sigaction Default = {};
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  struct sigaction Ours;
  sigaction(SIGTSTP, &Default, &Ours);
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &Stop, nullptr);
  raise(SIGTSTP);
  // Continued.
  sigaction(SIGTSTP, &Ours, nullptr);
  if (Taken) TakeTerminal();
  Resumed = 1;
  SizeChanged = 1;
  Wake();
}

void Install(int Signal, void (*Handler)(int), struct sigaction* Previous) {
  struct sigaction Action = {};
  Action.sa_handler = Handler;
  sigemptyset(&Action.sa_mask);
  sigaction(Signal, &Action, Previous);
}

void Append(char* Buffer, size_t* Length, size_t Capacity, const std::string& Text) {
  size_t Room = Capacity - *Length;
  size_t Count = Text.size() < Room ? Text.size() : Room;
  std::memcpy(Buffer + *Length, Text.data(), Count);
  *Length += Count;
}

void RestoreAtExit() { GiveTerminalBack(); }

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
    if (Out.empty() || !TerminalTaken) return;
    // One synchronised update, so that the terminal never shows half a
    // frame; a short run of cells (the clock's digits) shows at once.
    if (Screen.WroteMuch()) Out = "\x1b[?2026h" + Out + "\x1b[?2026l";
    WriteAll(Out.data(), Out.size());
  }

  void SpeakerChanged() override {
    // The terminal has no speaker of ours; its bell marks the tone's start.
    bool Sounding = SpeakerSounding();
    if (Sounding && !WasSounding) WriteAll("\a", 1);
    WasSounding = Sounding;
  }

  void Finish(int) override { Release(); }

 private:
  // Gives the terminal back and removes the handlers; once.
  void Release() {
    if (Released) return;
    Released = true;
    GiveTerminalBack();
    for (int Signal : EndSignals) sigaction(Signal, &PreviousActions[Signal], nullptr);
    for (int Signal : FatalSignals) sigaction(Signal, &PreviousActions[Signal], nullptr);
    sigaction(SIGWINCH, &PreviousActions[SIGWINCH], nullptr);
    sigaction(SIGTSTP, &PreviousActions[SIGTSTP], nullptr);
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
    if (SizeChanged) {
      SizeChanged = 0;
      ReadSize();
      MustRedraw = true;
    }
    if (Resumed) {
      Resumed = 0;
      Screen.Invalidate();
      MustRedraw = true;
    }
    if (EndRequested) {
      EndRequested = 0;
      PlatformRequestEnd();
    }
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
    pollfd Fds[2] = {{InputFd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
    pollfd* First = InputGone ? &Fds[1] : &Fds[0];
    int Ready = poll(First, InputGone ? 1 : 2, Ms);
    if (Ready > 0 && (Fds[1].revents & POLLIN)) {
      char Drain[64];
      while (read(WakePipe[0], Drain, sizeof Drain) > 0) {
      }
    }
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
    if (!ClipboardSequence || !TerminalTaken) return;
    std::string Encoded(4 * ((Text.size() + 2) / 3) + 1, '\0');
    // The C library's encoder (libresolv), so that no other library is loaded for it.
    int Length =
        b64_ntop(reinterpret_cast<const unsigned char*>(Text.data()), Text.size(), Encoded.data(), Encoded.size());
    Encoded.resize(Length < 0 ? 0 : static_cast<size_t>(Length));
    std::string Sequence = "\x1b]52;c;" + Encoded + "\x07";
    WriteAll(Sequence.data(), Sequence.size());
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
  if (tcgetattr(InputFd, &SavedModes) != 0) {
    *Error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }
  const char* ColourTerm = std::getenv("COLORTERM");
  const char* Term = std::getenv("TERM");
  bool Rgb = false;
  int Colours = -1;
  if (!TerminfoColours(&Rgb, &Colours)) Colours = -1;
  ClipboardSequence = TerminfoClipboard();
  ColourDepth Depth = ChooseColourDepth(Settings.Colours, ColourTerm ? ColourTerm : "", Term ? Term : "", Rgb, Colours);

  if (WakePipe[0] < 0 && pipe2(WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    *Error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  RawModes = SavedModes;
  RawModes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  RawModes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  RawModes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  RawModes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  RawModes.c_cflag |= CS8;
  RawModes.c_cc[VMIN] = 1;
  RawModes.c_cc[VTIME] = 0;

  // How the cursor and the wrap were before, as far as the terminal tells
  // (or its terminfo entry, for the wrap), so that they are given back so.
  tcsetattr(InputFd, TCSADRAIN, &RawModes);
  TerminalStartModes Before = QueryStartModes(InputFd, OutputFd, TerminfoAutoWrap(), ModeAnswerTimeoutMs);
  tcsetattr(InputFd, TCSADRAIN, &SavedModes);

  // Meta and Alt sending ESC before the key (xterm's modes 1036 and 1039,
  // saved first: a stock xterm sends Alt-X as the 8-bit character "ø"
  // otherwise), alternate screen, cursor hidden, no automatic wrap,
  // keypad-transmit mode with application cursor keys, the kitty keyboard
  // protocol pushed, the screen cleared; and back in the opposite order.
  // The program's cursor is the terminal's own where the terminal can shape
  // it; its shape goes back to the terminal's default.
  bool CursorStyle = TerminfoCursorStyle();
  EnterLength = RestoreLength = 0;
  Append(EnterSequence, &EnterLength, sizeof EnterSequence,
         std::string(SaveMetaModes) + "\x1b[?1036h\x1b[?1039h\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?1h\x1b=\x1b[>" +
             std::to_string(KittyKeyboardFlags) + "u\x1b[0m\x1b[2J");
  Append(RestoreSequence, &RestoreLength, sizeof RestoreSequence, "\x1b[?2026l\x1b[<u\x1b[0m\x1b[?1l\x1b>");
  if (Before.AutoWrap) Append(RestoreSequence, &RestoreLength, sizeof RestoreSequence, "\x1b[?7h");
  if (CursorStyle) Append(RestoreSequence, &RestoreLength, sizeof RestoreSequence, "\x1b[0 q");
  if (Before.CursorShown) Append(RestoreSequence, &RestoreLength, sizeof RestoreSequence, "\x1b[?25h");
  Append(RestoreSequence, &RestoreLength, sizeof RestoreSequence, std::string("\x1b[?1049l") + RestoreMetaModes);

  for (int Signal : EndSignals) Install(Signal, OnEndSignal, &PreviousActions[Signal]);
  for (int Signal : FatalSignals) Install(Signal, OnFatalSignal, &PreviousActions[Signal]);
  Install(SIGWINCH, OnSizeChange, &PreviousActions[SIGWINCH]);
  Install(SIGTSTP, OnStop, &PreviousActions[SIGTSTP]);
  static bool AtExitInstalled = false;
  if (!AtExitInstalled) {
    AtExitInstalled = true;
    std::atexit(RestoreAtExit);
  }
  EndRequested = 0;
  SizeChanged = 0;
  Resumed = 0;
  TakeTerminal();
  return std::make_unique<TerminalHost>(Depth, CursorStyle, std::move(Before.TypedAhead));
}
