// xprobe: drives a window on an X display the way a person would, for the
// desktop host's test and benchmark under Xvfb: finds the window by its title,
// types keys through the XTest extension (as real key presses, which the
// server routes and the toolkit reads like any others), captures the window's
// pixels, and asks the window to close.
//
//   xprobe wait TITLE [SECONDS]          until the window is shown; prints its size
//   xprobe keys TITLE [--delay MS] KEY...  types each KEY: a keysym name, with
//                                        modifiers before '+' (ctrl+shift+v, alt+x),
//                                        hold:KEYSYM:MS to hold one down,
//                                        down:KEYSYM and up:KEYSYM, or unfocus,
//                                        away and focus to move the keyboard away
//                                        (to the desktop, to no window) and back
//   xprobe capture TITLE FILE.ppm        the window's pixels as a binary PPM
//   xprobe icon TITLE FILE.ppm           the window's first icon (_NET_WM_ICON) as a PPM
//   xprobe close TITLE                   the window manager's close request
//   xprobe clipboard TITLE TEXT SECONDS  holds TEXT as the clipboard for SECONDS,
//                                        answering whoever pastes; prints "ready"
//   xprobe resize TITLE WIDTH HEIGHT     resizes the window at the top left, as a
//                                        person would by dragging
//   xprobe first-frame TITLE X Y RRGGBB COMMAND...
//                                        starts COMMAND, prints the milliseconds
//                                        until its window shows colour RRGGBB at
//                                        (X, Y), then ends it
//   xprobe minimum TITLE                 the smallest size the window asks for
//   xprobe latency TITLE COUNT [--band TOP BOTTOM] KEY...
//                                        milliseconds from a key press to the
//                                        first changed frame, COUNT times, the
//                                        keys taken in turn; only the window's
//                                        rows TOP to BOTTOM - 1 are watched
//   xprobe cpu-time PID                  the CPU seconds process PID has used
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const std::string& Message) {
  std::fprintf(stderr, "xprobe: %s\n", Message.c_str());
  return 1;
}

std::string WindowName(Display* X, Window Candidate) {
  Atom NetName = XInternAtom(X, "_NET_WM_NAME", False), Utf8 = XInternAtom(X, "UTF8_STRING", False);
  Atom Type;
  int Format;
  unsigned long Count, After;
  unsigned char* Data = nullptr;
  std::string Name;
  if (XGetWindowProperty(X, Candidate, NetName, 0, 1024, False, Utf8, &Type, &Format, &Count, &After, &Data) ==
          Success &&
      Data) {
    Name.assign(reinterpret_cast<char*>(Data), Count);
    XFree(Data);
    if (!Name.empty()) return Name;
  }
  char* Plain = nullptr;
  if (XFetchName(X, Candidate, &Plain) && Plain) {
    Name = Plain;
    XFree(Plain);
  }
  return Name;
}

// The viewable window named Title below Parent, searched depth first; 0 if none.
Window FindWindow(Display* X, Window Parent, const std::string& Title) {
  Window Root, Ancestor, *Children = nullptr;
  unsigned int Count = 0;
  if (!XQueryTree(X, Parent, &Root, &Ancestor, &Children, &Count)) return 0;
  Window Found = 0;
  for (unsigned int i = 0; i < Count && !Found; ++i) {
    XWindowAttributes Attributes;
    if (WindowName(X, Children[i]) == Title && XGetWindowAttributes(X, Children[i], &Attributes) &&
        Attributes.map_state == IsViewable)
      Found = Children[i];
    else
      Found = FindWindow(X, Children[i], Title);
  }
  if (Children) XFree(Children);
  return Found;
}

Window WaitForWindow(Display* X, const std::string& Title, double Seconds) {
  Clock::time_point Until =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Seconds));
  for (;;) {
    if (Window Found = FindWindow(X, DefaultRootWindow(X), Title)) return Found;
    if (Clock::now() > Until) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

struct Picture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // three bytes a pixel, row by row
};

// The window's pixels, or the rows Top to Bottom - 1 of them (Bottom 0: to the end).
bool Capture(Display* X, Window Target, Picture* Out, int Top = 0, int Bottom = 0) {
  XWindowAttributes Attributes;
  if (!XGetWindowAttributes(X, Target, &Attributes)) return false;
  if (Bottom <= 0 || Bottom > Attributes.height) Bottom = Attributes.height;
  if (Top < 0 || Top >= Bottom) return false;
  XImage* Image = XGetImage(X, Target, 0, Top, Attributes.width, Bottom - Top, AllPlanes, ZPixmap);
  if (!Image) return false;
  Out->Width = Attributes.width;
  Out->Height = Bottom - Top;
  Out->Rgb.resize(static_cast<size_t>(Out->Width) * Out->Height * 3);
  uint8_t* To = Out->Rgb.data();
  for (int Y = 0; Y < Out->Height; ++Y)
    for (int XPos = 0; XPos < Out->Width; ++XPos) {
      unsigned long Pixel = XGetPixel(Image, XPos, Y);
      *To++ = static_cast<uint8_t>((Pixel & Image->red_mask) >> __builtin_ctzl(Image->red_mask));
      *To++ = static_cast<uint8_t>((Pixel & Image->green_mask) >> __builtin_ctzl(Image->green_mask));
      *To++ = static_cast<uint8_t>((Pixel & Image->blue_mask) >> __builtin_ctzl(Image->blue_mask));
    }
  XDestroyImage(Image);
  return true;
}

// A keycode that types Symbol, binding a spare keycode to it when the
// keyboard map has none (a character the layout lacks, such as mu).
KeyCode KeycodeFor(Display* X, KeySym Symbol, bool* NeedsShift) {
  *NeedsShift = false;
  KeyCode Code = XKeysymToKeycode(X, Symbol);
  if (Code) {
    *NeedsShift = XkbKeycodeToKeysym(X, Code, 0, 0) != Symbol && XkbKeycodeToKeysym(X, Code, 0, 1) == Symbol;
    return Code;
  }
  int Low, High, PerCode;
  XDisplayKeycodes(X, &Low, &High);
  KeySym* Map = XGetKeyboardMapping(X, static_cast<KeyCode>(Low), High - Low + 1, &PerCode);
  for (int Candidate = High; Candidate >= Low && !Code; --Candidate) {
    bool Empty = true;
    for (int i = 0; i < PerCode; ++i) Empty = Empty && Map[(Candidate - Low) * PerCode + i] == NoSymbol;
    if (Empty) Code = static_cast<KeyCode>(Candidate);
  }
  XFree(Map);
  if (!Code) return 0;
  KeySym Both[2] = {Symbol, Symbol};
  XChangeKeyboardMapping(X, Code, 2, Both, 1);
  XSync(X, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the client sees the new map first
  return Code;
}

void Focus(Display* X, Window Target) {
  XWindowAttributes Attributes;
  XGetWindowAttributes(X, Target, &Attributes);
  int Left, Top;
  Window Child;
  XTranslateCoordinates(X, Target, DefaultRootWindow(X), 0, 0, &Left, &Top, &Child);
  XTestFakeMotionEvent(X, -1, Left + Attributes.width / 2, Top + Attributes.height / 2, 0);
  XSetInputFocus(X, Target, RevertToPointerRoot, CurrentTime);
  XSync(X, False);
}

// Presses and releases one KEY token (modifiers before '+'). False when a
// name is not a keysym.
bool TypeToken(Display* X, Window Target, const std::string& Token) {
  if (Token.rfind("down:", 0) == 0 || Token.rfind("up:", 0) == 0) {
    // down:KEYSYM and up:KEYSYM press or release one key alone.
    bool Down = Token[0] == 'd';
    KeySym Symbol = XStringToKeysym(Token.substr(Down ? 5 : 3).c_str());
    KeyCode Code = Symbol == NoSymbol ? 0 : XKeysymToKeycode(X, Symbol);
    if (!Code) return false;
    XTestFakeKeyEvent(X, Code, Down, 0);
    XFlush(X);
    return true;
  }
  if (Token == "unfocus" || Token == "away" || Token == "focus") {
    // The keyboard's focus goes to the desktop (the root window, which hands
    // keys on to the window under the pointer), to no window at all (as when
    // another program's window has it: no key reaches ours), or back.
    if (Token == "focus")
      Focus(X, Target);
    else
      XSetInputFocus(X, Token == "away" ? None : DefaultRootWindow(X), RevertToNone, CurrentTime);
    XSync(X, False);
    return true;
  }
  if (Token.rfind("hold:", 0) == 0) {
    // hold:KEYSYM:MS keeps one key down for MS milliseconds.
    size_t Colon = Token.find(':', 5);
    KeySym Symbol = XStringToKeysym(Token.substr(5, Colon - 5).c_str());
    KeyCode Code = Symbol == NoSymbol ? 0 : XKeysymToKeycode(X, Symbol);
    if (!Code || Colon == std::string::npos) return false;
    XTestFakeKeyEvent(X, Code, True, 0);
    XFlush(X);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(Token.c_str() + Colon + 1)));
    XTestFakeKeyEvent(X, Code, False, 0);
    XFlush(X);
    return true;
  }
  std::vector<KeyCode> Held;
  size_t Start = 0;
  std::string Name = Token;
  for (size_t Plus; (Plus = Token.find('+', Start)) != std::string::npos && Plus + 1 < Token.size(); Start = Plus + 1) {
    std::string Modifier = Token.substr(Start, Plus - Start);
    const char* Symbol = Modifier == "ctrl"     ? "Control_L"
                         : Modifier == "rctrl"  ? "Control_R"
                         : Modifier == "alt"    ? "Alt_L"
                         : Modifier == "ralt"   ? "Alt_R"
                         : Modifier == "shift"  ? "Shift_L"
                         : Modifier == "rshift" ? "Shift_R"
                                                : nullptr;
    if (!Symbol) return false;
    Held.push_back(XKeysymToKeycode(X, XStringToKeysym(Symbol)));
    Name = Token.substr(Plus + 1);
  }
  KeySym Symbol = XStringToKeysym(Name.c_str());
  if (Symbol == NoSymbol) return false;
  bool NeedsShift;
  KeyCode Code = KeycodeFor(X, Symbol, &NeedsShift);
  if (!Code) return false;
  if (NeedsShift) Held.push_back(XKeysymToKeycode(X, XK_Shift_L));
  for (KeyCode Modifier : Held) XTestFakeKeyEvent(X, Modifier, True, 0);
  XTestFakeKeyEvent(X, Code, True, 0);
  XTestFakeKeyEvent(X, Code, False, 0);
  for (auto Modifier = Held.rbegin(); Modifier != Held.rend(); ++Modifier) XTestFakeKeyEvent(X, *Modifier, False, 0);
  XFlush(X);
  return true;
}

bool WritePpm(const std::string& Path, const Picture& Image) {
  std::FILE* File = std::fopen(Path.c_str(), "wb");
  if (!File) return false;
  std::fprintf(File, "P6\n%d %d\n255\n", Image.Width, Image.Height);
  bool Ok = std::fwrite(Image.Rgb.data(), 1, Image.Rgb.size(), File) == Image.Rgb.size();
  return std::fclose(File) == 0 && Ok;
}

// The first picture of the window's _NET_WM_ICON: width, height, then ARGB
// pixels, each in a long as Xlib hands 32-bit properties over.
bool ReadIcon(Display* X, Window Target, Picture* Out) {
  Atom Type;
  int Format;
  unsigned long Count, After;
  unsigned char* Data = nullptr;
  if (XGetWindowProperty(X, Target, XInternAtom(X, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL, &Type,
                         &Format, &Count, &After, &Data) != Success ||
      !Data)
    return false;
  const unsigned long* Values = reinterpret_cast<const unsigned long*>(Data);
  bool Ok = Format == 32 && Count >= 2 && Values[0] > 0 && Values[1] > 0 && Count >= 2 + Values[0] * Values[1];
  if (Ok) {
    Out->Width = static_cast<int>(Values[0]);
    Out->Height = static_cast<int>(Values[1]);
    Out->Rgb.clear();
    for (unsigned long i = 0; i < Values[0] * Values[1]; ++i)
      for (int Shift : {16, 8, 0}) Out->Rgb.push_back(static_cast<uint8_t>(Values[2 + i] >> Shift));
  }
  XFree(Data);
  return Ok;
}

int Latency(Display* X, Window Target, int Count, int Top, int Bottom, const std::vector<std::string>& Keys) {
  std::vector<double> Times;
  Picture Before, Now;
  double CaptureMs = 0;
  for (int i = 0; i < Count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    Clock::time_point Started = Clock::now();
    if (!Capture(X, Target, &Before, Top, Bottom)) return Fail("cannot capture the window");
    CaptureMs += std::chrono::duration<double, std::milli>(Clock::now() - Started).count();
    Clock::time_point Pressed = Clock::now();
    if (!TypeToken(X, Target, Keys[i % Keys.size()])) return Fail("unknown key " + Keys[i % Keys.size()]);
    for (;;) {
      if (!Capture(X, Target, &Now, Top, Bottom)) return Fail("cannot capture the window");
      if (Now.Rgb != Before.Rgb) break;
      if (Clock::now() - Pressed > std::chrono::seconds(2)) return Fail("no frame followed a key");
    }
    Times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - Pressed).count());
  }
  std::sort(Times.begin(), Times.end());
  double Sum = 0;
  for (double Time : Times) Sum += Time;
  std::printf("key-to-frame latency over %d keys: median %.1f ms, mean %.1f ms, max %.1f ms (one capture %.1f ms)\n",
              Count, Times[Times.size() / 2], Sum / Times.size(), Times.back(), CaptureMs / Count);
  return 0;
}

}  // namespace

// Owns the clipboard with Text for Seconds, handing it over as UTF-8 (or
// Latin-1 STRING) to each window that asks, as a desktop's clipboard does.
int ServeClipboard(Display* X, const std::string& Text, double Seconds) {
  Window Owner = XCreateSimpleWindow(X, DefaultRootWindow(X), 0, 0, 1, 1, 0, 0, 0);
  Atom Clipboard = XInternAtom(X, "CLIPBOARD", False), Utf8 = XInternAtom(X, "UTF8_STRING", False);
  Atom Targets = XInternAtom(X, "TARGETS", False);
  XSetSelectionOwner(X, Clipboard, Owner, CurrentTime);
  XSync(X, False);
  if (XGetSelectionOwner(X, Clipboard) != Owner) return Fail("cannot own the clipboard");
  std::printf("ready\n");
  std::fflush(stdout);
  Clock::time_point Until = Clock::now() + std::chrono::milliseconds(static_cast<int>(Seconds * 1000));
  while (Clock::now() < Until) {
    while (XPending(X)) {
      XEvent Event;
      XNextEvent(X, &Event);
      if (Event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& Request = Event.xselectionrequest;
      XSelectionEvent Reply = {};
      Reply.type = SelectionNotify;
      Reply.requestor = Request.requestor;
      Reply.selection = Request.selection;
      Reply.target = Request.target;
      Reply.time = Request.time;
      Reply.property = Request.property ? Request.property : Request.target;
      if (Request.target == Targets) {
        Atom Offered[] = {Targets, Utf8, XA_STRING};
        XChangeProperty(X, Request.requestor, Reply.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(Offered), 3);
      } else if (Request.target == Utf8 || Request.target == XA_STRING) {
        XChangeProperty(X, Request.requestor, Reply.property, Request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(Text.data()), static_cast<int>(Text.size()));
      } else {
        Reply.property = None;
      }
      XSendEvent(X, Request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&Reply));
      XFlush(X);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

// Starts Command and returns the milliseconds until the window named Title
// shows Rgb at (PixelX, PixelY), looking as often as the server answers; ends
// the command then.
int FirstFrame(Display* X, const std::string& Title, int PixelX, int PixelY, unsigned long Rgb, char** Command) {
  Clock::time_point Start = Clock::now(), Until = Start + std::chrono::seconds(20);
  pid_t Child;
  if (posix_spawnp(&Child, Command[0], nullptr, nullptr, Command, environ) != 0)
    return Fail("cannot start the command");
  Window Target = 0;
  int Result = 1;
  while (Clock::now() < Until) {
    if (!Target) Target = FindWindow(X, DefaultRootWindow(X), Title);
    XImage* Image = Target ? XGetImage(X, Target, PixelX, PixelY, 1, 1, AllPlanes, ZPixmap) : nullptr;
    if (!Image) Target = 0;  // gone again (a toolkit's trial window): look for it anew
    if (Image) {
      unsigned long Pixel = XGetPixel(Image, 0, 0) & 0xFFFFFF;
      XDestroyImage(Image);
      if (Pixel == Rgb) {
        std::printf("%.1f\n", std::chrono::duration<double, std::milli>(Clock::now() - Start).count());
        Result = 0;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  if (Result != 0) Fail("the window never showed the colour");
  kill(Child, SIGTERM);
  waitpid(Child, nullptr, 0);
  return Result;
}

// Windows come and go while the tree is walked; a request about one that has
// gone fails, and the walk goes on.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The CPU time that process Pid has used, all its threads together (those
// that have ended too), to the nanosecond: the benchmarks' figures of a
// waiting window are a few milliseconds a minute, below what the clock ticks
// of /proc/PID/stat can tell apart.
int CpuTime(const char* Pid) {
  clockid_t Clock;
  timespec Used;
  if (clock_getcpuclockid(static_cast<pid_t>(std::atoi(Pid)), &Clock) != 0 || clock_gettime(Clock, &Used) != 0)
    return Fail(std::string("no CPU clock for process ") + Pid);
  std::printf("%lld.%09ld\n", static_cast<long long>(Used.tv_sec), Used.tv_nsec);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: xprobe wait|keys|capture|icon|close|resize|minimum|clipboard|latency|first-frame TITLE ...\n"
                 "       xprobe cpu-time PID\n");
    return 2;
  }
  std::string Command = argv[1], Title = argv[2];
  if (Command == "cpu-time") return CpuTime(argv[2]);
  Display* X = XOpenDisplay(nullptr);
  if (!X) return Fail("cannot open the display");
  XSetErrorHandler(IgnoreError);
  if (Command == "first-frame" && argc > 6)
    return FirstFrame(X, Title, std::atoi(argv[3]), std::atoi(argv[4]), std::strtoul(argv[5], nullptr, 16), argv + 6);
  int EventBase, ErrorBase, Major, Minor;
  if (!XTestQueryExtension(X, &EventBase, &ErrorBase, &Major, &Minor)) return Fail("the display has no XTest");
  double Seconds = Command == "wait" && argc > 3 ? std::atof(argv[3]) : 10;
  Window Target = WaitForWindow(X, Title, Seconds);
  if (!Target) return Fail("no window named '" + Title + "'");
  int Result = 0;
  if (Command == "wait") {
    XWindowAttributes Attributes;
    XGetWindowAttributes(X, Target, &Attributes);
    std::printf("%d %d\n", Attributes.width, Attributes.height);
  } else if (Command == "keys") {
    Focus(X, Target);
    int Delay = 60;
    for (int i = 3; i < argc && Result == 0; ++i) {
      if (std::string(argv[i]) == "--delay" && i + 1 < argc) {
        Delay = std::atoi(argv[++i]);
        continue;
      }
      if (!TypeToken(X, Target, argv[i])) Result = Fail(std::string("unknown key ") + argv[i]);
      std::this_thread::sleep_for(std::chrono::milliseconds(Delay));
    }
  } else if (Command == "capture" && argc == 4) {
    Picture Image;
    if (!Capture(X, Target, &Image) || !WritePpm(argv[3], Image)) Result = Fail("cannot capture the window");
  } else if (Command == "icon" && argc == 4) {
    Picture Image;
    if (!ReadIcon(X, Target, &Image) || !WritePpm(argv[3], Image)) Result = Fail("the window has no icon");
  } else if (Command == "close") {
    XEvent Event = {};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = Target;
    Event.xclient.message_type = XInternAtom(X, "WM_PROTOCOLS", False);
    Event.xclient.format = 32;
    Event.xclient.data.l[0] = static_cast<long>(XInternAtom(X, "WM_DELETE_WINDOW", False));
    Event.xclient.data.l[1] = CurrentTime;
    XSendEvent(X, Target, False, NoEventMask, &Event);
    XSync(X, False);
  } else if (Command == "clipboard" && argc == 5) {
    Result = ServeClipboard(X, argv[3], std::atof(argv[4]));
  } else if (Command == "resize" && argc == 5) {
    // To the top left, so that all of it stays on the screen to be captured.
    XMoveResizeWindow(X, Target, 0, 0, static_cast<unsigned>(std::atoi(argv[3])),
                      static_cast<unsigned>(std::atoi(argv[4])));
    XSync(X, False);
  } else if (Command == "minimum") {
    XSizeHints Hints = {};
    long Supplied = 0;
    if (!XGetWMNormalHints(X, Target, &Hints, &Supplied) || !(Hints.flags & PMinSize))
      Result = Fail("the window asks for no minimum size");
    else
      std::printf("%d %d\n", Hints.min_width, Hints.min_height);
  } else if (Command == "latency" && argc > 4) {
    Focus(X, Target);
    int Top = 0, Bottom = 0, First = 4;
    if (std::string(argv[4]) == "--band" && argc > 7) {
      Top = std::atoi(argv[5]);
      Bottom = std::atoi(argv[6]);
      First = 7;
    }
    std::vector<std::string> Keys(argv + First, argv + argc);
    if (Keys.empty())
      Result = Fail("latency wants keys");
    else
      Result = Latency(X, Target, std::atoi(argv[3]), Top, Bottom, Keys);
  } else {
    Result = Fail("unknown command " + Command);
  }
  XCloseDisplay(X);
  return Result;
}
