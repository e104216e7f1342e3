// The desktop host on a real X display (Xvfb): keys typed through XTest, the
// window's pixels compared with the script host's screenshot for the same
// keys, and the ways the program ends from outside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/RunMeridox.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* Title = "MERIDOX WORKBENCH";

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

bool OnPath(const std::string& Program) {
  const char* Path = std::getenv("PATH");
  std::stringstream Folders(Path ? Path : "");
  std::string Folder;
  while (std::getline(Folders, Folder, ':'))
    if (access((Folder + "/" + Program).c_str(), X_OK) == 0) return true;
  return false;
}

// A child process with its standard output and error in files.
struct Child {
  pid_t Pid = -1;
  int Status = -1;  // exit status once ended, -1 when killed by a signal

  // Starts Arguments[0] (searched on PATH) with Environment added to ours;
  // descriptors without close-on-exec stay open in it. With DieWithUs it is
  // ended when this process ends, however that happens.
  bool Start(const std::vector<std::string>& Arguments, const std::vector<std::string>& Environment,
             const std::string& OutPath, const std::string& ErrPath, bool DieWithUs = false) {
    std::vector<std::string> Words = Arguments, Settings;
    for (char** Each = environ; *Each; ++Each) {
      std::string Setting = *Each, Name = Setting.substr(0, Setting.find('='));
      bool Replaced = false;
      for (const std::string& Extra : Environment) Replaced = Replaced || Extra.substr(0, Extra.find('=')) == Name;
      if (!Replaced) Settings.push_back(Setting);
    }
    for (const std::string& Extra : Environment)
      if (Extra.find('=') != Extra.size() - 1) Settings.push_back(Extra);  // "NAME=" removes NAME
    std::vector<char*> Argv, Envp;
    for (auto& Word : Words) Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    for (auto& Setting : Settings) Envp.push_back(Setting.data());
    Envp.push_back(nullptr);
    if (DieWithUs) {
      pid_t Parent = getpid();
      Pid = fork();
      if (Pid < 0) return false;
      if (Pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != Parent) _exit(127);
        int In = open("/dev/null", O_RDONLY), Out = open(OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
            Err = open(ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(In, 0), dup2(Out, 1), dup2(Err, 2);
        execvpe(Argv[0], Argv.data(), Envp.data());
        _exit(127);
      }
      return true;
    }
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&Actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int Failed = posix_spawnp(&Pid, Argv[0], &Actions, nullptr, Argv.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Actions);
    return Failed == 0;
  }

  // Waits up to Seconds for the end; false when it is still running.
  bool Wait(double Seconds) {
    Clock::time_point Until = Clock::now() + std::chrono::milliseconds(static_cast<int>(Seconds * 1000));
    while (Pid > 0) {
      int WaitStatus;
      if (waitpid(Pid, &WaitStatus, WNOHANG) == Pid) {
        Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
        Pid = -1;
        return true;
      }
      if (Clock::now() > Until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  void Stop() {
    if (Pid <= 0) return;
    kill(Pid, SIGKILL);
    Wait(10);
  }
};

struct Picture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
  uint32_t At(int X, int Y) const {
    const uint8_t* P = &Rgb[(static_cast<size_t>(Y) * Width + X) * 3];
    return static_cast<uint32_t>(P[0] << 16 | P[1] << 8 | P[2]);
  }
};

bool ReadPng(const std::string& Path, Picture* Out) {
  png_image Image = {};
  Image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&Image, Path.c_str())) return false;
  Image.format = PNG_FORMAT_RGB;
  Out->Width = static_cast<int>(Image.width);
  Out->Height = static_cast<int>(Image.height);
  Out->Rgb.resize(PNG_IMAGE_SIZE(Image));
  return png_image_finish_read(&Image, nullptr, Out->Rgb.data(), 0, nullptr) != 0;
}

bool ReadPpm(const std::string& Path, Picture* Out) {
  std::string Data = ReadFile(Path);
  std::istringstream Header(Data);
  std::string Magic;
  int Maximum;
  if (!(Header >> Magic >> Out->Width >> Out->Height >> Maximum) || Magic != "P6") return false;
  size_t Start = static_cast<size_t>(Header.tellg()) + 1;
  Out->Rgb.assign(Data.begin() + static_cast<long>(Start), Data.end());
  return Out->Rgb.size() == static_cast<size_t>(Out->Width) * Out->Height * 3;
}

// How the window shows Expected: the picture at the largest whole scale,
// centred, every scaled pixel a uniform block, the rest one border colour.
// Cells of the clock (row 29, columns 70-78 of the graphics screen) are not
// compared: the window shows the real time, the script host its virtual one.
// Returns an empty text when they agree, else what differs.
std::string Difference(const Picture& Window, const Picture& Expected) {
  int Scale = std::min(Window.Width / Expected.Width, Window.Height / Expected.Height);
  if (Scale < 1) return "window smaller than the picture";
  int Left = (Window.Width - Expected.Width * Scale) / 2, Top = (Window.Height - Expected.Height * Scale) / 2;
  bool Graphics = Expected.Height == 480;
  int Differing = 0;
  std::string First;
  for (int Y = 0; Y < Expected.Height; ++Y)
    for (int X = 0; X < Expected.Width; ++X) {
      if (Graphics && Y >= 29 * 16 && X >= 70 * 8 && X < 79 * 8) continue;
      for (int Dy = 0; Dy < Scale; ++Dy)
        for (int Dx = 0; Dx < Scale; ++Dx)
          if (Window.At(Left + X * Scale + Dx, Top + Y * Scale + Dy) != Expected.At(X, Y)) {
            if (Differing++ == 0) {
              char Text[160];
              std::snprintf(Text, sizeof Text, "first at picture (%d, %d): window %06X, expected %06X", X, Y,
                            Window.At(Left + X * Scale + Dx, Top + Y * Scale + Dy), Expected.At(X, Y));
              First = Text;
            }
          }
    }
  uint32_t Border = Window.At(0, 0);
  int Outside = 0;
  for (int Y = 0; Y < Window.Height; ++Y)
    for (int X = 0; X < Window.Width; ++X) {
      bool Inside = X >= Left && X < Left + Expected.Width * Scale && Y >= Top && Y < Top + Expected.Height * Scale;
      if (!Inside && Window.At(X, Y) != Border) ++Outside;
    }
  if (Differing == 0 && Outside == 0) return "";
  return std::to_string(Differing) + " scaled pixels differ (" + First + "), " + std::to_string(Outside) +
         " border pixels not the border colour, scale " + std::to_string(Scale);
}

class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MERIDOX_XPROBE
    GTEST_SKIP() << "built without X and XTest: no xprobe";
#else
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    // Xvfb picks a free display number itself and tells it on the pipe once
    // it accepts clients.
    int Ready[2];
    ASSERT_EQ(pipe(Ready), 0);
    ASSERT_TRUE(Server.Start({"Xvfb", "-displayfd", std::to_string(Ready[1]), "-screen", "0", "1600x1200x24",
                              "-nolisten", "tcp", "-noreset"},
                             {}, Scratch.Path + "/xvfb.out", Scratch.Path + "/xvfb.err", true));
    close(Ready[1]);
    pollfd Wait = {Ready[0], POLLIN, 0};
    std::string Number;
    char Byte;
    while (poll(&Wait, 1, 20000) > 0 && read(Ready[0], &Byte, 1) == 1 && Byte != '\n') Number += Byte;
    close(Ready[0]);
    ASSERT_FALSE(Number.empty()) << "Xvfb did not start: " << ReadFile(Scratch.Path + "/xvfb.err");
    DisplayName = ":" + Number;
    // Sound goes to SDL's silent stand-in device, which still runs the callback.
    Environment = {"DISPLAY=" + DisplayName, "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy"};
#endif
  }

  void TearDown() override {
    Program.Stop();
    if (Server.Pid > 0) {
      kill(Server.Pid, SIGTERM);
      Server.Wait(10);
    }
  }

  // Runs xprobe on the display; its standard output.
  std::string Probe(const std::vector<std::string>& Arguments) {
#ifdef MERIDOX_XPROBE
    Child Run;
    std::vector<std::string> Words = {MERIDOX_XPROBE};
    Words.insert(Words.end(), Arguments.begin(), Arguments.end());
    std::string Out = Scratch.Path + "/probe.out", Err = Scratch.Path + "/probe.err";
    EXPECT_TRUE(Run.Start(Words, Environment, Out, Err));
    EXPECT_TRUE(Run.Wait(60));
    EXPECT_EQ(Run.Status, 0) << "xprobe " << Arguments[0] << ": " << ReadFile(Err);
    return ReadFile(Out);
#else
    (void)Arguments;
    return "";
#endif
  }

  // Starts meridox in the window and waits until the window is shown.
  void StartWindow(std::vector<std::string> Arguments) {
    Arguments.insert(Arguments.begin(), {MERIDOX_EXE, "--window"});
    ASSERT_TRUE(Program.Start(Arguments, Environment, Scratch.Path + "/meridox.out", ErrPath()));
    Probe({"wait", Title, "30"});
  }

  // Types KEY tokens of xprobe into the window.
  void Type(const std::vector<std::string>& Keys) {
    std::vector<std::string> Arguments = {"keys", Title};
    Arguments.insert(Arguments.end(), Keys.begin(), Keys.end());
    Probe(Arguments);
  }

  // Captures the window until it shows what the script host shows for the
  // same keys; what still differs after the time allowed.
  std::string WaitForPicture(const std::string& ScriptKeys, const std::vector<std::string>& Extra) {
    std::string Expected = Scratch.Path + "/expected.png", Shown = Scratch.Path + "/window.ppm";
    std::vector<std::string> Arguments = {"--keys", ScriptKeys, "--screenshot", Expected};
    Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
    RunResult Script = RunMeridox(Arguments);
    Picture Want, Got;
    if (Script.Status != 0 || !ReadPng(Expected, &Want)) return "no screenshot from the script host: " + Script.Errors;
    std::string Differs = "nothing captured";
    // The cursor blinks, so the picture is taken until it matches.
    for (Clock::time_point Until = Clock::now() + std::chrono::seconds(20); Clock::now() < Until;) {
      Probe({"capture", Title, Shown});
      if (!ReadPpm(Shown, &Got)) continue;
      Differs = Difference(Got, Want);
      if (Differs.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return Differs;
  }

  std::string ErrPath() const { return Scratch.Path + "/meridox.err"; }

  TemporaryDirectory Scratch;
  Child Server, Program;
  std::string DisplayName;
  std::vector<std::string> Environment;
};

// The same keys give the same picture, pixel for pixel once the scale is
// undone: typed text (µ too, from a key the layout lacks), the keypad with
// Num Lock off, colour keys, the help viewer and its right-Shift watch, and
// the exit handler's text screen letterboxed in the window, a window made
// larger, and a paste longer than the keyboard buffer.
TEST_F(DesktopHostTest, ShowsWhatTheScriptHostShows) {
  struct Case {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string ScriptKeys;
    std::vector<std::string> WindowKeys;
    std::vector<std::string> Resize = {};  // width and height to drag the window to first
    std::string Clipboard = "";            // text on the desktop's clipboard meanwhile
  };
  const Case Cases[] = {
      {"menu keys and colours, scale 1",
       {"--scale", "1"},
       "<Down><KP-Down><Right><F9><F9><F11><Up>",
       {"Down", "KP_Down", "Right", "F9", "F9", "F11", "Up"}},
      {"calculator entry, scale 2",
       {"--scale", "2"},
       "32.5µW<Enter><Down>1k",
       {"3", "2", "period", "5", "mu", "W", "Return", "Down", "1", "k"}},
      {"help viewer, then right Shift closes it",
       {"--scale", "1"},
       "<F1><PgDn><PgDn><Up><RShift>",
       {"F1", "Next", "Next", "Up", "hold:Shift_R:300"}},
      {"exit screen in text mode, letterboxed", {"--scale", "2", "--dos-version", "3.30"}, "", {}},
      {"Ctrl let go while the window had no focus does not stick",
       {"--scale", "1"},
       "3",
       {"down:Control_L", "unfocus", "up:Control_L", "focus", "3"}},
      {"clipboard pasted: 23 keystrokes, more than the keyboard buffer holds",
       {"--scale", "1"},
       "30.000000123456789012W<Enter>",
       {"3", "ctrl+shift+v"},
       {},
       "0.000000123456789012W\n"},
      {"window dragged larger: the next whole scale, centred on the border colour",
       {"--scale", "1"},
       "<F10>",
       {"F10"},
       {"1500", "1100"}},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Name);
    StartWindow(Each.Arguments);
    std::vector<std::string> Extra;
    for (size_t i = 0; i < Each.Arguments.size(); ++i)
      if (Each.Arguments[i] == "--dos-version") Extra = {"--dos-version", Each.Arguments[i + 1]};
    // Typing starts when the first screen is up, as a person's would.
    ASSERT_EQ(WaitForPicture("", Extra), "");
    if (!Each.Resize.empty()) Probe({"resize", Title, Each.Resize[0], Each.Resize[1]});
    Child Clipboard;
    if (!Each.Clipboard.empty()) {
      std::string Ready = Scratch.Path + "/clipboard.out";
      ASSERT_TRUE(Clipboard.Start({MERIDOX_XPROBE, "clipboard", Title, Each.Clipboard, "60"}, Environment, Ready,
                                  Scratch.Path + "/clipboard.err"));
      for (int Tries = 0; Tries < 500 && ReadFile(Ready).empty(); ++Tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_EQ(ReadFile(Ready), "ready\n") << ReadFile(Scratch.Path + "/clipboard.err");
    }
    if (!Each.WindowKeys.empty()) Type(Each.WindowKeys);
    EXPECT_EQ(WaitForPicture(Each.ScriptKeys, Extra), "");
    Clipboard.Stop();
    kill(Program.Pid, SIGTERM);
    EXPECT_TRUE(Program.Wait(20));
    EXPECT_EQ(ReadFile(ErrPath()), "");
  }
}

// Alt-X, closing the window and the three signals all end the program through
// its exit handler, as Alt-X does; on the exit handler's message screen a
// close or a signal stands for the key it waits for.
TEST_F(DesktopHostTest, EndsFromOutsideThroughTheExitHandler) {
  struct Case {
    const char* Name;
    std::vector<std::string> Arguments;
    int Signal;       // 0: Keys, or the window's close button
    const char* Key;  // nullptr: close the window
    int Status;
  };
  const Case Cases[] = {
      {"Alt-X", {}, 0, "alt+x", 0},
      {"Alt-X with the right Alt", {}, 0, "ralt+x", 0},
      {"window closed", {}, 0, nullptr, 0},
      {"SIGTERM", {}, SIGTERM, nullptr, 0},
      {"SIGINT", {}, SIGINT, nullptr, 0},
      {"SIGHUP", {}, SIGHUP, nullptr, 0},
      {"window closed on the message screen", {"--dos-version", "3.30"}, 0, nullptr, 2},
      {"SIGTERM on the message screen", {"--dos-version", "3.30"}, SIGTERM, nullptr, 2},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Name);
    StartWindow(Each.Arguments);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The message screen waits for a key: the window stays until one comes.
    if (!Each.Arguments.empty()) {
      EXPECT_FALSE(Program.Wait(0.5));
    }
    if (Each.Signal)
      kill(Program.Pid, Each.Signal);
    else if (Each.Key)
      Type({Each.Key});
    else
      Probe({"close", Title});
    ASSERT_TRUE(Program.Wait(20));
    EXPECT_EQ(Program.Status, Each.Status);
    EXPECT_EQ(ReadFile(ErrPath()), "");
  }
}

// Keys already down when the window gains the keyboard (held while it was
// elsewhere, or when it opened) are held, not pressed: the desktop reports
// them as presses as the focus comes, and Alt with X held would end the
// program at once. Let go and pressed again, they count as ever.
TEST_F(DesktopHostTest, KeysHeldAsTheWindowGainsTheFocusAreNotPresses) {
  StartWindow({"--scale", "1"});
  ASSERT_EQ(WaitForPicture("", {}), "");
  // Held long enough for the desktop to repeat them (660 ms on Xvfb).
  Type({"away", "down:Alt_L", "down:x", "focus"});
  EXPECT_FALSE(Program.Wait(1.5)) << "Alt-X held as the focus came ended the program";
  Type({"up:x", "up:Alt_L", "away", "down:3", "focus"});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Type({"up:3"});
  EXPECT_EQ(WaitForPicture("", {}), "") << "a 3 held as the focus came opened calculator 3";
  Type({"3", "down:Alt_L", "away", "focus", "x", "up:Alt_L"});
  // Alt held across the change of focus is still Alt for the X pressed after it.
  ASSERT_TRUE(Program.Wait(20));
  EXPECT_EQ(Program.Status, 0);
  EXPECT_EQ(ReadFile(ErrPath()), "");
}

// The window's size as xprobe reports it: "WIDTH HEIGHT".
std::string SizeText(int Width, int Height) { return std::to_string(Width) + " " + std::to_string(Height) + "\n"; }

// Alt-Enter, with no window manager on this display, makes the window cover
// the display and back; every size the window takes, by Alt-Enter or
// dragged, shows the whole picture centred, with no part of an older frame.
TEST_F(DesktopHostTest, EverySizeShowsTheWholePictureCentred) {
  StartWindow({"--scale", "1"});
  ASSERT_EQ(WaitForPicture("", {}), "");
  struct Step {
    const char* Name;
    std::vector<std::string> Keys, Resize;
    std::string Size;
  };
  const Step Steps[] = {
      {"Alt-Enter: full screen", {"alt+Return"}, {}, SizeText(1600, 1200)},
      {"Alt-Enter again: the window as it was", {"alt+Return"}, {}, SizeText(640, 480)},
      {"dragged larger", {}, {"1000", "700"}, SizeText(1000, 700)},
      {"full screen from there", {"alt+Return"}, {}, SizeText(1600, 1200)},
      {"and back", {"alt+Return"}, {}, SizeText(1000, 700)},
  };
  for (const Step& Each : Steps) {
    SCOPED_TRACE(Each.Name);
    if (!Each.Keys.empty()) Type(Each.Keys);
    if (!Each.Resize.empty()) Probe({"resize", Title, Each.Resize[0], Each.Resize[1]});
    std::string Size;
    for (int Tries = 0; Tries < 100 && (Size = Probe({"wait", Title})) != Each.Size; ++Tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Size, Each.Size);
    EXPECT_EQ(WaitForPicture("", {}), "");
  }
  EXPECT_EQ(ReadFile(ErrPath()), "");
}

// The window asks for no less than the picture's 640 x 480 pixels, and made
// smaller all the same (nothing here keeps a window to its minimum), it
// grows back to it.
TEST_F(DesktopHostTest, TheWindowIsNeverSmallerThanThePicture) {
  StartWindow({"--scale", "1"});
  EXPECT_EQ(Probe({"minimum", Title}), SizeText(640, 480));
  Probe({"resize", Title, "300", "200"});
  std::string Size;
  for (int Tries = 0; Tries < 100 && (Size = Probe({"wait", Title})) != SizeText(640, 480); ++Tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Size, SizeText(640, 480));
  EXPECT_EQ(WaitForPicture("", {}), "");
}

// --scale larger than the display (1600 x 1200 here) comes down to the
// largest whole scale that fits, with one line on standard error.
TEST_F(DesktopHostTest, AScaleTooLargeForTheDisplayIsReduced) {
  struct Case {
    const char* Scale;
    std::string Size;
    int ErrorLines;
  };
  const Case Cases[] = {{"2", SizeText(1280, 960), 0}, {"3", SizeText(1280, 960), 1}, {"16", SizeText(1280, 960), 1}};
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Scale);
    StartWindow({"--scale", Each.Scale});
    EXPECT_EQ(Probe({"wait", Title}), Each.Size);
    std::vector<std::string> Errors = SplitLines(ReadFile(ErrPath()));
    ASSERT_EQ(Errors.size(), static_cast<size_t>(Each.ErrorLines)) << ReadFile(ErrPath());
    if (Each.ErrorLines) {
      EXPECT_NE(Errors[0].find("--scale " + std::string(Each.Scale)), std::string::npos) << Errors[0];
      EXPECT_NE(Errors[0].find("using --scale 2"), std::string::npos) << Errors[0];
    }
    kill(Program.Pid, SIGTERM);
    EXPECT_TRUE(Program.Wait(20));
  }
}

// meridox --terminal in an xterm, which sends Alt-X as the character "ø"
// unless asked to send ESC x: Alt-X ends the program, and the xterm's own
// setting for Meta (mode 1036, as its DECRQM report gives it) is after the
// program what it was before, whether the user had it off (as it comes) or on.
using XtermTest = DesktopHostTest;
TEST_F(XtermTest, AltXEndsTheProgramAndTheMetaSettingComesBack) {
  if (!OnPath("xterm")) GTEST_SKIP() << "xterm is not installed";
  struct Case {
    const char* Setting;  // metaSendsEscape
    const char* Report;   // DECRQM's answer for mode 1036
  };
  const Case Cases[] = {{"false", "\x1b[?1036;2$y"}, {"true", "\x1b[?1036;1$y"}};
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Setting);
    std::string Script = Scratch.Path + "/run.sh";
    for (const char* Old : {"/status", "/before", "/after"}) std::remove((Scratch.Path + Old).c_str());
    std::ofstream(Script) << "Mode() { stty raw -echo; printf '\\033[?1036$p'; timeout --foreground 5 dd bs=1 "
                             "count=11 of=\"$1\" 2>/dev/null; stty sane; }\n"
                             "cd '"
                          << Scratch.Path << "'\nMode before\n'" << MERIDOX_EXE
                          << "' --terminal 2>errors\necho $? > status\nMode after\n";
    Child Terminal;
    ASSERT_TRUE(Terminal.Start({"xterm", "-T", "MERIDOX XTERM", "-geometry", "80x30", "-xrm",
                                std::string("XTerm*metaSendsEscape: ") + Each.Setting, "-e", "sh", Script},
                               Environment, Scratch.Path + "/xterm.out", Scratch.Path + "/xterm.err"));
    Probe({"wait", "MERIDOX XTERM", "30"});
    // Alt-X again until the program has started and takes it.
    std::string Status;
    for (int Tries = 0; Tries < 30 && (Status = ReadFile(Scratch.Path + "/status")).empty(); ++Tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      if (ReadFile(Scratch.Path + "/status").empty()) Probe({"keys", "MERIDOX XTERM", "alt+x"});
    }
    EXPECT_EQ(Status, "0\n") << ReadFile(Scratch.Path + "/errors");
    EXPECT_TRUE(Terminal.Wait(20));
    EXPECT_EQ(ReadFile(Scratch.Path + "/before"), Each.Report);
    EXPECT_EQ(ReadFile(Scratch.Path + "/after"), Each.Report);
  }
}

// Without a display, or with DISPLAY naming one that does not answer,
// --window says so in one line and ends with status 2 (plain meridox on a
// terminal goes on in the terminal instead, which the terminal tests show).
// The window carries the icon that is installed for the desktop entry.
TEST_F(DesktopHostTest, ShowsTheInstalledIcon) {
  StartWindow({"--scale", "1"});
  std::string Shown = Scratch.Path + "/icon.ppm";
  Probe({"icon", Title, Shown});
  Picture Got, Want;
  ASSERT_TRUE(ReadPpm(Shown, &Got));
  ASSERT_TRUE(ReadPng(MERIDOX_ICON_DIR "/64x64/apps/org.meridox.Meridox.png", &Want));
  EXPECT_EQ(Got.Width, Want.Width);
  EXPECT_EQ(Got.Height, Want.Height);
  EXPECT_EQ(Difference(Got, Want), "");
}

// Ctrl-C and Ctrl-Ins put text on the desktop's clipboard, read back with
// xclip: in a calculator the block --calc prints, in the main menu the screen
// as the script host copies it for the same keys (the clock's row aside).
TEST_F(DesktopHostTest, CopyKeysFillTheDesktopClipboard) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  StartWindow({"--scale", "1"});
  ASSERT_EQ(WaitForPicture("", {}), "");
  // The clipboard's text once it is Expected (rows 0-28 of it with Rows set),
  // or what it held when the time ran out.
  auto ClipboardBecomes = [&](const std::string& Expected, bool Rows) {
    std::string Got;
    for (Clock::time_point Until = Clock::now() + std::chrono::seconds(20); Clock::now() < Until;) {
      Child Read;
      std::string Out = Scratch.Path + "/xclip.out";
      EXPECT_TRUE(
          Read.Start({"xclip", "-o", "-selection", "clipboard"}, Environment, Out, Scratch.Path + "/xclip.err"));
      EXPECT_TRUE(Read.Wait(20));
      Got = ReadFile(Out);
      std::vector<std::string> Lines = SplitLines(Got), Want = SplitLines(Expected);
      if (Rows && Lines.size() == 30 && Want.size() == 30) {
        Lines.resize(29);
        Want.resize(29);
      }
      if (Rows ? Lines == Want : Got == Expected) return Got;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Got;
  };
  Type({"3", "2", "period", "5", "k", "W", "Return", "ctrl+c"});
  std::string Results = RunMeridox({"--calc", "3", "2.5kW"}).Output;
  EXPECT_EQ(ClipboardBecomes(Results, false), Results);
  Type({"Escape", "9", "ctrl+Insert"});
  Results = RunMeridox({"--calc", "9"}).Output;
  EXPECT_EQ(ClipboardBecomes(Results, false), Results);
  Type({"Escape", "ctrl+c"});
  std::string Screen = Scratch.Path + "/screen";
  ASSERT_EQ(RunMeridox({"--keys", "32.5kW<Enter><Esc>9<Esc><Ctrl-C>", "--clipboard", Screen}).Status, 0);
  std::string Expected = ReadFile(Screen);
  std::vector<std::string> Got = SplitLines(ClipboardBecomes(Expected, true)), Want = SplitLines(Expected);
  ASSERT_EQ(Got.size(), 30u);
  for (int Row = 0; Row < 29; ++Row) EXPECT_EQ(Got[Row], Want[Row]) << "row " << Row;
  kill(Program.Pid, SIGTERM);
  EXPECT_TRUE(Program.Wait(20));
  EXPECT_EQ(ReadFile(ErrPath()), "");
}

// Without a display, --window says so and ends with status 2.
// The sound device is open only while the speaker sounds and a few seconds
// after: waiting in silence, no audio thread of the sound library runs.
TEST_F(DesktopHostTest, TheSoundDeviceIsOpenOnlyAroundATone) {
  StartWindow({"--scale", "1"});
  auto AudioThreads = [&] {
    int Count = 0;
    for (const auto& Task : std::filesystem::directory_iterator("/proc/" + std::to_string(Program.Pid) + "/task"))
      if (ReadFile(Task.path().string() + "/comm").rfind("SDLAudio", 0) == 0) ++Count;
    return Count;
  };
  // Waits up to Seconds for Wanted audio threads; whether they came.
  auto WaitFor = [&](int Wanted, double Seconds) {
    for (Clock::time_point Until =
             Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Seconds));
         Clock::now() < Until; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
      if (AudioThreads() == Wanted) return true;
    return AudioThreads() == Wanted;
  };
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(AudioThreads(), 0) << "waiting in the main menu";
  // Calculator 3: "-" over the first digit, and Enter rejects the entry with
  // the error tone (about 0.44 s).
  Type({"3", "minus", "Return"});
  EXPECT_TRUE(WaitFor(1, 2)) << "the tone has its device";
  EXPECT_TRUE(WaitFor(0, 8)) << "the device closed a few seconds after the tone";
}

TEST(DesktopHostNoDisplay, SaysSoAndEnds) {
  struct Case {
    const char* Display;
    std::string Said;
  };
  const Case Cases[] = {{"DISPLAY=", "meridox: no display for the window"},
                        {"DISPLAY=:4711", "meridox: cannot reach the display :4711"}};
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Display);
    TemporaryDirectory Scratch;
    Child Program;
    ASSERT_TRUE(Program.Start({MERIDOX_EXE, "--window"}, {Each.Display, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="},
                              Scratch.Path + "/out", Scratch.Path + "/err"));
    ASSERT_TRUE(Program.Wait(30));
    EXPECT_EQ(Program.Status, 2);
    std::vector<std::string> Errors = SplitLines(ReadFile(Scratch.Path + "/err"));
    ASSERT_EQ(Errors.size(), 1u) << ReadFile(Scratch.Path + "/err");
    EXPECT_EQ(Errors[0].rfind(Each.Said, 0), 0u) << Errors[0];
    EXPECT_NE(Errors[0].find("; use --terminal or --keys"), std::string::npos) << Errors[0];
  }
}

}  // namespace
