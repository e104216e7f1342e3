// meridox --terminal in a real terminal: a detached tmux pane of 80 x 30 (or
// fewer rows, for the view) on a private server. Keys are sent as tmux sends
// them, the pane is captured and compared with what the script host shows
// for the same keys, and the terminal must be given back after every kind
// of end.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/RunMeridox.h"

namespace {

std::string Quote(const std::string& Text) {
  std::string Quoted = "'";
  for (char Character : Text) Quoted += Character == '\'' ? std::string("'\\''") : std::string(1, Character);
  return Quoted + "'";
}

std::string Shell(const std::string& Command) {
  std::string Output;
  std::FILE* Pipe = popen(Command.c_str(), "r");
  if (!Pipe) return Output;
  char Buffer[4096];
  size_t Got;
  while ((Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Output.append(Buffer, Got);
  pclose(Pipe);
  return Output;
}

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

bool HaveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

void Pause(int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

bool WaitFor(const std::function<bool()>& Condition, double Seconds = 15) {
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(Seconds * 1000));
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    Pause(50);
  }
  return true;
}

// One detached pane running a shell command, on a tmux server of its own.
class TmuxPane {
 public:
  explicit TmuxPane(const std::string& Command, int Columns = 80, int Rows = 30) {
    static int Made = 0;
    Socket = "meridox-test-" + std::to_string(getpid()) + "-" + std::to_string(++Made);
    Tmux("new-session -d -s t -x " + std::to_string(Columns) + " -y " + std::to_string(Rows) + " " + Quote(Command) +
         " \\; set-option -g status off");
  }
  ~TmuxPane() { Tmux("kill-server"); }

  std::string Tmux(const std::string& Arguments) const {
    return Shell("tmux -L " + Socket + " -f /dev/null " + Arguments + " 2>&1");
  }

  // Sends one key by its tmux name, then gives the program time for it (more
  // than the Escape timeout, so that keys never run together into an Alt).
  void Key(const std::string& Name) const {
    Tmux("send-keys -t t " + Name);
    Pause(150);
  }

  std::vector<std::string> Text() const { return SplitLines(Tmux("capture-pane -p -N -t t")); }
  std::string Coloured() const { return Tmux("capture-pane -p -N -e -t t"); }
  std::string Format(const std::string& Names) const {
    std::string Value = Tmux("display-message -p -t t " + Quote(Names));
    while (!Value.empty() && Value.back() == '\n') Value.pop_back();
    return Value;
  }
  // alternate screen, cursor shown, keypad-transmit, application cursor keys, wrap
  std::string Modes() const {
    return Format("#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag} #{wrap_flag}");
  }
  bool Shows(const std::string& Text) const {
    for (const std::string& Line : this->Text())
      if (Line.find(Text) != std::string::npos) return true;
    return false;
  }

  // The process id of the pane's first child: meridox under its shell.
  int ProgramPid() const {
    std::string Shell = Format("#{pane_pid}");
    int Pid = 0;
    WaitFor([&] {
      std::ifstream Children("/proc/" + Shell + "/task/" + Shell + "/children");
      return static_cast<bool>(Children >> Pid);
    });
    return Pid;
  }

 private:
  std::string Socket;
};

std::string MeridoxCommand(const std::string& Arguments) {
  return Quote(MERIDOX_EXE) + " --terminal --colours 24 " + Arguments;
}

// The script host's screen text with the main screen's title as the
// terminal writes it: its text centred on the upper of its two rows (columns
// 17-62), where the script host names none of the quarters' cells.
std::vector<std::string> WithTitleText(std::vector<std::string> Script) {
  if (Script.size() < 4 || Cells(Script[2], 17, 18) != "\uFFFD\uFFFD") return Script;
  Script[2] = Cells(Script[2], 0, 16) + std::string(11, ' ') + "MERIDOX WORKBENCH V 8.1" + std::string(12, ' ') +
              Cells(Script[2], 63, 79);
  Script[3] = Cells(Script[3], 0, 16) + std::string(46, ' ') + Cells(Script[3], 63, 79);
  return Script;
}

// Where the pane's text differs from the script host's Rows rows from
// FirstRow on (all of them where Rows is 0; fewer for a view), ignoring the cells the script host cannot name (a cursor
// over a glyph) and the clock, which runs on real time here. Empty when they agree.
std::string Difference(const std::vector<std::string>& Pane, const std::vector<std::string>& ScriptText,
                       size_t FirstRow = 0, size_t Rows = 0) {
  if (Rows == 0) Rows = ScriptText.size() - FirstRow;
  if (Pane.size() < Rows) return "the pane has " + std::to_string(Pane.size()) + " lines";
  std::vector<std::string> Script = WithTitleText(ScriptText);
  for (size_t Row = FirstRow; Row < FirstRow + Rows; ++Row)
    for (int Column = 0; Column < 80; ++Column) {
      std::string Expected = Cells(Script[Row], Column, Column);
      if (Expected == "\uFFFD" || (Row == 29 && Column >= 70)) continue;
      std::string Shown = Cells(Pane[Row - FirstRow], Column, Column);
      if (Shown != Expected)
        return "row " + std::to_string(Row) + ", column " + std::to_string(Column) + ": '" + Shown + "', not '" +
               Expected + "'\npane:   " + Pane[Row - FirstRow] + "\nscript: " + Script[Row];
    }
  return "";
}

// The colours of each cell of a pane captured with its escape sequences: the
// SGR state carries on from cell to cell and from line to line.
struct PaneColours {
  std::vector<std::vector<long>> Foreground, Background;  // 0xRRGGBB, or -1 for the terminal's default
};

PaneColours ParseColours(const std::string& Captured) {
  PaneColours Grid;
  long Foreground = -1, Background = -1;
  Grid.Foreground.emplace_back();
  Grid.Background.emplace_back();
  for (size_t At = 0; At < Captured.size();) {
    unsigned char Byte = static_cast<unsigned char>(Captured[At]);
    if (Byte == 0x1b && At + 1 < Captured.size() && Captured[At + 1] == '[') {
      size_t End = Captured.find_first_of("ABCDEFGHJKSTfmhl", At + 2);
      if (End == std::string::npos) break;
      if (Captured[End] == 'm') {
        std::vector<long> Numbers;
        std::istringstream In(Captured.substr(At + 2, End - At - 2));
        std::string Number;
        while (std::getline(In, Number, ';')) Numbers.push_back(Number.empty() ? 0 : std::stol(Number));
        if (Numbers.empty()) Numbers.push_back(0);
        for (size_t i = 0; i < Numbers.size(); ++i) {
          long N = Numbers[i];
          if (N == 0)
            Foreground = Background = -1;
          else if (N == 39)
            Foreground = -1;
          else if (N == 49)
            Background = -1;
          else if ((N == 38 || N == 48) && i + 4 < Numbers.size() && Numbers[i + 1] == 2) {
            long Rgb = Numbers[i + 2] << 16 | Numbers[i + 3] << 8 | Numbers[i + 4];
            (N == 38 ? Foreground : Background) = Rgb;
            i += 4;
          }
        }
      }
      At = End + 1;
      continue;
    }
    if (Byte == '\n') {
      Grid.Foreground.emplace_back();
      Grid.Background.emplace_back();
      ++At;
      continue;
    }
    Grid.Foreground.back().push_back(Foreground);
    Grid.Background.back().push_back(Background);
    At += Byte < 0x80 ? 1 : Byte < 0xE0 ? 2 : Byte < 0xF0 ? 3 : 4;
  }
  return Grid;
}

// Whether the pane shows each colour index of the script host's screen (its
// Rows rows from FirstRow on; all where Rows is 0) as one colour throughout:
// backgrounds everywhere, foregrounds of the cells that show a character.
// Empty when it does.
std::string ColourDifference(const PaneColours& Pane, const std::vector<std::string>& Script,
                             const std::vector<std::vector<std::string>>& Attributes, size_t FirstRow = 0,
                             size_t Rows = 0) {
  std::map<int, long> Shown;
  auto Check = [&](int Index, long Rgb, size_t Row, int Column) -> std::string {
    auto [Place, New] = Shown.emplace(Index, Rgb);
    if (New || Place->second == Rgb) return "";
    char Text[160];
    std::snprintf(Text, sizeof Text, "row %zu, column %d: colour %d shown as %06lx, elsewhere as %06lx", Row, Column,
                  Index, static_cast<unsigned long>(Rgb), static_cast<unsigned long>(Place->second));
    return Text;
  };
  size_t End = Rows == 0 ? Script.size() : std::min(Script.size(), FirstRow + Rows);
  for (size_t Row = FirstRow; Row < End && Row < Attributes.size(); ++Row)
    for (int Column = 0; Column < 80; ++Column) {
      std::string Character = Cells(Script[Row], Column, Column);
      if (Character == "\uFFFD" || (Row == 29 && Column >= 70)) continue;
      size_t PaneRow = Row - FirstRow;
      if (PaneRow >= Pane.Background.size() || Column >= static_cast<int>(Pane.Background[PaneRow].size()))
        return "the pane's colours end at row " + std::to_string(Row);
      const std::string& Pair = Attributes[Row][Column];
      int Foreground = std::stoi(Pair.substr(0, 1), nullptr, 16),
          Background = std::stoi(Pair.substr(1, 1), nullptr, 16);
      std::string Problem = Check(Background + 16, Pane.Background[PaneRow][Column], Row, Column);
      if (Problem.empty() && Character != " ")
        Problem = Check(Foreground, Pane.Foreground[PaneRow][Column], Row, Column);
      if (!Problem.empty()) return Problem;
    }
  // Foregrounds and backgrounds of one index agree too.
  for (const auto& [Index, Rgb] : Shown)
    if (Index < 16 && Shown.count(Index + 16) && Shown[Index + 16] != Rgb)
      return "colour " + std::to_string(Index) + " differs as foreground and background";
  return "";
}

struct ScreenCase {
  const char* Name;
  std::vector<std::string> TmuxKeys;  // tmux key names, sent one by one
  const char* ScriptKeys;             // the same keys for the script host
};

TEST(TerminalTmuxTest, ThePaneShowsWhatTheScriptHostShowsForTheSameKeys) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const ScreenCase Cases[] = {
      {"main menu", {}, ""},
      {"a calculator, one digit typed over", {"3", "5", "Enter"}, "35<Enter>"},
      {"the editing keys",
       {"2", "End", "BSpace", "BSpace", "7", "Home", "DC", "Down", "Enter"},
       "2<End><Backspace><Backspace>7<Home><Del><Down><Enter>"},
      {"Esc back to the menu", {"3", "Down", "Escape"}, "3<Down><Esc>"},
      {"help with F1, paged", {"F1", "NPage", "NPage", "PPage"}, "<F1><PgDn><PgDn><PgUp>"},
      {"help with Ctrl-F 1", {"C-f", "1"}, "<F1>"},
      {"colours by F9, F10, F11, F12 and the grey cursor keys",
       {"F9", "F9", "F10", "F11", "F12", "F12", "Right", "Up"},
       "<F9><F9><F10><F11><F12><F12><Right><Up>"},
  };
  for (const ScreenCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::vector<std::string> Script = ScreenAfter(Case.ScriptKeys);
    std::vector<std::vector<std::string>> Attributes = AttributesAfter(Case.ScriptKeys);
    TmuxPane Pane(MeridoxCommand("") + "; sleep 600");
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); })) << Pane.Tmux("capture-pane -p -t t");
    for (const std::string& Key : Case.TmuxKeys) Pane.Key(Key);
    std::string Problem;
    bool Same = WaitFor([&] {
      Problem = Difference(Pane.Text(), Script);
      if (Problem.empty()) Problem = ColourDifference(ParseColours(Pane.Coloured()), Script, Attributes);
      return Problem.empty();
    });
    EXPECT_TRUE(Same) << Problem;
  }
}

struct EndCase {
  const char* Name;
  const char* Arguments;  // for meridox
  const char* Ready;      // text on the screen once it waits
  std::function<void(const TmuxPane&, int Pid)> End;
};

TEST(TerminalTmuxTest, TheTerminalIsGivenBackAfterEveryKindOfEnd) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const EndCase Cases[] = {
      {"Alt-X", "", "Press keys 1", [](const TmuxPane& Pane, int) { Pane.Key("M-x"); }},
      {"Alt-X in a calculator", "", "Press keys 1",
       [](const TmuxPane& Pane, int) {
         Pane.Key("4");
         Pane.Key("M-x");
       }},
      {"SIGTERM", "", "Press keys 1", [](const TmuxPane&, int Pid) { kill(Pid, SIGTERM); }},
      {"SIGINT", "", "Press keys 1", [](const TmuxPane&, int Pid) { kill(Pid, SIGINT); }},
      {"SIGHUP", "", "Press keys 1", [](const TmuxPane&, int Pid) { kill(Pid, SIGHUP); }},
      {"SIGTERM while a failed check waits for a key", "--dos-version 3.30", "Press a key",
       [](const TmuxPane&, int Pid) { kill(Pid, SIGTERM); }},
      {"a key after a failed check", "--display-code 2", "Press a key",
       [](const TmuxPane& Pane, int) { Pane.Key("Space"); }},
      {"SIGSEGV", "", "Press keys 1", [](const TmuxPane&, int Pid) { kill(Pid, SIGSEGV); }},
      {"SIGABRT", "", "Press keys 1", [](const TmuxPane&, int Pid) { kill(Pid, SIGABRT); }},
  };
  for (const EndCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TemporaryDirectory Scratch;
    std::string Before = Scratch.Path + "/before", After = Scratch.Path + "/after";
    std::string Gate = Scratch.Path + "/gate", Output = Scratch.Path + "/output";
    // The program starts once all it writes is being captured.
    TmuxPane Pane("until [ -e " + Quote(Gate) + " ]; do sleep 0.02; done; stty -g > " + Quote(Before) + "; " +
                  MeridoxCommand(Case.Arguments) + " 2>/dev/null; echo \"ended $?\"; stty -g > " + Quote(After) +
                  "; sleep 600");
    Pane.Tmux("pipe-pane -o -t t " + Quote("cat >> " + Quote(Output)));
    std::ofstream(Gate).put('\n');
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows(Case.Ready); })) << Pane.Tmux("capture-pane -p -t t");
    EXPECT_EQ(Pane.Modes(), "1 0 1 1 0") << "alternate screen, cursor hidden, keypad-transmit on, no wrap";
    Case.End(Pane, Pane.ProgramPid());
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows("ended"); })) << Pane.Tmux("capture-pane -p -t t");
    EXPECT_EQ(Pane.Modes(), "0 1 0 0 1") << "main screen, cursor shown, keypad-transmit off, wrap";
    EXPECT_FALSE(Pane.Shows("MERIDOX")) << "the main screen holds nothing of the program's";
    for (const std::string& Line : SplitLines(Pane.Coloured())) {
      if (Line.find("ended") != std::string::npos) {
        EXPECT_EQ(Line.find("\x1b["), std::string::npos) << "the colours are the terminal's own again: " << Line;
      }
    }
    ASSERT_TRUE(WaitFor([&] { return std::ifstream(After).peek() != EOF; }));
    std::ifstream BeforeFile(Before), AfterFile(After);
    std::string BeforeModes, AfterModes;
    std::getline(BeforeFile, BeforeModes);
    std::getline(AfterFile, AfterModes);
    EXPECT_EQ(AfterModes, BeforeModes) << "stty -g before and after";
    // Meta and Alt sending ESC asked for on entry, the previous settings
    // saved before and restored after the last request.
    std::string Written = ReadFile(Output);
    size_t Saved = Written.find("\x1b[?1036;1039s"), Meta = Written.find("\x1b[?1036h"),
           Alt = Written.find("\x1b[?1039h"), Restored = Written.rfind("\x1b[?1036;1039r");
    ASSERT_NE(Saved, std::string::npos);
    ASSERT_NE(Meta, std::string::npos);
    ASSERT_NE(Alt, std::string::npos);
    ASSERT_NE(Restored, std::string::npos);
    EXPECT_LT(Saved, std::min(Meta, Alt));
    EXPECT_GT(Restored, std::max(Written.rfind("\x1b[?1036h"), Written.rfind("\x1b[?1039h")));
  }
}

// The pane's stty modes, written to Path by the shell before or after meridox.
std::string SttyTo(const std::string& Path) { return "stty -g > " + Quote(Path); }

std::string SignalName(int Signal) {
  const char* Abbreviation = sigabbrev_np(Signal);
  return "signal " + std::to_string(Signal) + " (SIG" +
         (Abbreviation ? Abbreviation : "RTMIN+" + std::to_string(Signal - SIGRTMIN)) + ")";
}

std::string FirstLine(const std::string& Path) {
  std::ifstream In(Path);
  std::string Line;
  std::getline(In, Line);
  return Line;
}

TEST(TerminalTmuxTest, EverySignalThatEndsTheProcessGivesTheTerminalBackThenEndsIt) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // Every signal whose default action ends the process, but for KILL and STOP,
  // which nothing can catch, and INT, TERM and HUP, which end the program as
  // Alt-X does (above). Each must end it by its own default action.
  std::vector<int> Signals = {SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
                              SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                              SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
  for (int Signal = SIGRTMIN; Signal <= SIGRTMAX; ++Signal) Signals.push_back(Signal);
  // All panes at once, each on its own tmux server; no core files, and the
  // sanitizers of the debug build leave the faults' signals alone.
  TemporaryDirectory Scratch;
  std::vector<std::unique_ptr<TmuxPane>> Panes;
  for (int Signal : Signals) {
    std::string Before = Scratch.Path + "/before" + std::to_string(Signal),
                After = Scratch.Path + "/after" + std::to_string(Signal);
    Panes.push_back(std::make_unique<TmuxPane>(
        "ulimit -c 0; " + SttyTo(Before) + "; ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0 " +
        MeridoxCommand("") + " 2>/dev/null; echo \"ended $?\"; " + SttyTo(After) + "; sleep 600"));
  }
  for (size_t i = 0; i < Signals.size(); ++i) {
    const TmuxPane& Pane = *Panes[i];
    SCOPED_TRACE(SignalName(Signals[i]));
    // Time enough for all of them to start together on a small machine.
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); }, 60)) << Pane.Tmux("capture-pane -p -t t");
    ASSERT_EQ(Pane.Modes(), "1 0 1 1 0");
    kill(Pane.ProgramPid(), Signals[i]);
  }
  for (size_t i = 0; i < Signals.size(); ++i) {
    const TmuxPane& Pane = *Panes[i];
    int Signal = Signals[i];
    SCOPED_TRACE(SignalName(Signal));
    EXPECT_TRUE(WaitFor([&] { return Pane.Shows("ended"); })) << Pane.Tmux("capture-pane -p -t t");
    EXPECT_TRUE(Pane.Shows("ended " + std::to_string(128 + Signal))) << "ended by the signal's default action:\n"
                                                                     << Pane.Tmux("capture-pane -p -t t");
    EXPECT_EQ(Pane.Modes(), "0 1 0 0 1") << "main screen, cursor shown, keypad-transmit off, wrap";
    std::string After = Scratch.Path + "/after" + std::to_string(Signal);
    if (!WaitFor([&] { return std::ifstream(After).peek() != EOF; })) {
      ADD_FAILURE() << "the shell wrote no stty modes after the end";
      continue;
    }
    EXPECT_EQ(FirstLine(After), FirstLine(Scratch.Path + "/before" + std::to_string(Signal))) << "stty -g";
  }
}

TEST(TerminalTmuxTest, ACursorOrWrapThatWasOffStaysOff) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // tmux does not answer the question for a mode, so the program goes by the
  // terminfo entry for the wrap: one like tmux's own but without automatic
  // margins, in a terminfo directory of the test's. The cursor it cannot know
  // about is shown again.
  TemporaryDirectory Scratch;
  std::string Terminfo = Scratch.Path + "/terminfo";
  ASSERT_EQ(std::system(("infocmp -x screen | sed -e 's/^screen|/screen-noam|/' -e 's/\\bam, //' | tic -x -o " +
                         Quote(Terminfo) + " - 2>/dev/null")
                            .c_str()),
            0);
  struct Case {
    const char* Name;
    const char* Before;  // printed in the pane before meridox starts
    const char* Term;
    const char* Modes;  // after the end, as TmuxPane::Modes
  } Cases[] = {
      {"wrap and cursor on, the entry has am", "", "screen", "0 1 0 0 1"},
      {"wrap off beforehand, the entry has no am", "\\033[?7l", "screen-noam", "0 1 0 0 0"},
      {"cursor hidden beforehand, which tmux does not tell", "\\033[?25l", "screen", "0 1 0 0 1"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TmuxPane Pane(std::string("printf '") + C.Before + "'; TERMINFO=" + Quote(Terminfo) + " TERM=" + C.Term + " " +
                  MeridoxCommand("") + " 2>/dev/null; echo ended; sleep 600");
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); })) << Pane.Tmux("capture-pane -p -t t");
    Pane.Key("M-x");
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows("ended"); })) << Pane.Tmux("capture-pane -p -t t");
    EXPECT_EQ(Pane.Modes(), C.Modes);
  }
}

TEST(TerminalTmuxTest, TheTerminalIsGivenBackWhileTheProgramIsStopped) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // A shell with job control, as a user has it: it stops and continues the program.
  TmuxPane Pane("bash --norc --noprofile -i");
  ASSERT_TRUE(WaitFor([&] { return Pane.Format("#{cursor_y}") != ""; }));
  Pause(300);
  Pane.Tmux("send-keys -t t -l " + Quote(MeridoxCommand("") + " 2>/dev/null; echo ended"));
  Pane.Key("Enter");
  ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); })) << Pane.Tmux("capture-pane -p -t t");
  int Pid = Pane.ProgramPid();
  kill(Pid, SIGTSTP);
  EXPECT_TRUE(WaitFor([&] { return Pane.Shows("Stopped"); })) << Pane.Tmux("capture-pane -p -t t");
  EXPECT_EQ(Pane.Modes(), "0 1 0 0 1") << "given back while stopped";
  Pane.Tmux("send-keys -t t -l fg");
  Pane.Key("Enter");
  EXPECT_TRUE(WaitFor([&] { return Pane.Modes() == "1 0 1 1 0" && Pane.Shows("Press keys 1"); }))
      << "taken again and drawn again when continued";
  Pane.Key("M-x");
  EXPECT_TRUE(WaitFor([&] { return Pane.Shows("ended"); })) << Pane.Tmux("capture-pane -p -t t");
  EXPECT_EQ(Pane.Modes(), "0 1 0 0 1");
}

TEST(TerminalTmuxTest, ASmallTerminalShowsANoticeAndALargeOneTheGridCentred) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane Pane(MeridoxCommand("") + "; sleep 600");
  Pane.Tmux("set-option -g window-size manual");
  ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); }));
  Pane.Tmux("resize-window -t t -x 70 -y 25");
  EXPECT_TRUE(WaitFor([&] { return Pane.Shows("MERIDOX needs at least 80 x 30 cells"); }))
      << Pane.Tmux("capture-pane -p -t t");
  Pane.Tmux("resize-window -t t -x 100 -y 40");
  std::vector<std::string> Script = ScreenAfter("");
  EXPECT_TRUE(WaitFor([&] {
    std::vector<std::string> Text = Pane.Text(), Grid;
    for (size_t Row = 5; Row < 35 && Row < Text.size(); ++Row) Grid.push_back(Cells(Text[Row], 10, 89));
    return Difference(Grid, Script).empty();
  })) << Pane.Tmux("capture-pane -p -t t");
}

// The script host's screen after some keys, to be seen in a view.
struct ScriptScreen {
  std::vector<std::string> Text;
  std::vector<std::vector<std::string>> Attributes;
  explicit ScriptScreen(const std::string& Keys) : Text(ScreenAfter(Keys)), Attributes(AttributesAfter(Keys)) {}
};

// Waits until the pane of Rows rows shows Script's rows from Top on, every
// cell the script host's, its character and its colours; the difference
// where it does not.
std::string AwaitView(const TmuxPane& Pane, const ScriptScreen& Script, int Top, int Rows) {
  std::string Problem;
  WaitFor([&] {
    Problem = Difference(Pane.Text(), Script.Text, Top, Rows);
    if (Problem.empty())
      Problem = ColourDifference(ParseColours(Pane.Coloured()), Script.Text, Script.Attributes, Top, Rows);
    return Problem.empty();
  });
  return Problem;
}

// The mouse's reports as the pane has them: the button events' mode and the
// SGR form.
std::string MouseModes(const TmuxPane& Pane) { return Pane.Format("#{mouse_standard_flag} #{mouse_sgr_flag}"); }

// A terminal of 80 columns and 12 to 29 rows shows that many rows of the
// screen, each cell the program's own as the script host shows it, and the
// view follows what the user works on: the main menu's bar, the field being
// edited (the calculator window's box), the top of the help page.
TEST(TerminalTmuxTest, AViewOfFewerRowsFollowsTheBarTheFieldAndTheHelpPage) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct ViewCase {
    const char* Name;
    int Rows;
    std::vector<std::string> TmuxKeys;
    const char* ScriptKeys;
    int Top;     // the screen's row on the pane's first
    int Cursor;  // the screen's row of the terminal's cursor, or -1 for none
  } Cases[] = {
      {"the main menu", 24, {}, "", 0, -1},
      {"the bar on item 6", 24, {"Down", "Down", "Down", "Down", "Down"}, "<Down><Down><Down><Down><Down>", 0, -1},
      {"a calculator's first field", 24, {"3"}, "3", 2, 21},
      {"its third field", 24, {"3", "Down", "Down"}, "3<Down><Down>", 2, 23},
      {"the help page", 24, {"3", "F1"}, "3<F1>", 0, -1},
      {"the help's next page", 24, {"F1", "NPage", "NPage"}, "<F1><PgDn><PgDn>", 0, -1},
      {"back in the menu from a calculator", 24, {"3", "Escape"}, "3<Esc>", 2, -1},
      {"12 rows: the main menu", 12, {}, "", 5, -1},
      {"12 rows: a calculator", 12, {"9", "Down"}, "9<Down>", 14, 22},
      {"12 rows: back in the menu", 12, {"9", "Escape"}, "9<Esc>", 8, -1},
  };
  for (const ViewCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ScriptScreen Script(Case.ScriptKeys);
    TmuxPane Pane(MeridoxCommand("") + "; sleep 600", 80, Case.Rows);
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows("MERIDOX") || Pane.Shows("Free software"); }))
        << Pane.Tmux("capture-pane -p -t t");
    Pause(300);
    for (const std::string& Key : Case.TmuxKeys) Pane.Key(Key);
    EXPECT_EQ(AwaitView(Pane, Script, Case.Top, Case.Rows), "");
    EXPECT_EQ(MouseModes(Pane), "1 1") << "the wheel is reported while rows are hidden";
    std::string Cursor = Case.Cursor < 0 ? "0" : std::to_string(Case.Cursor - Case.Top) + " 1";
    EXPECT_TRUE(WaitFor(
        [&] { return Pane.Format(Case.Cursor < 0 ? "#{cursor_flag}" : "#{cursor_y} #{cursor_flag}") == Cursor; }, 3))
        << Pane.Format("#{cursor_y} #{cursor_flag}");
  }
}

// The mouse wheel (three rows a notch) and F8 (half the view on, from the
// bottom back to the top) scroll the view by hand, in the help viewer too,
// which they do not close; the next key to the program makes it follow
// again. The terminal's mouse reports are off again at the end.
TEST(TerminalTmuxTest, TheWheelAndF8ScrollTheViewByHand) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const char* WheelDown = "send-keys -t t -H 1b 5b 3c 36 35 3b 31 30 3b 31 30 4d";  // ESC [ < 65 ; 10 ; 10 M
  const char* WheelUp = "send-keys -t t -H 1b 5b 3c 36 34 3b 31 30 3b 31 30 4d";    // ESC [ < 64 ; 10 ; 10 M
  ScriptScreen Menu(""), Moved("<Down>"), Help("<F1>");
  TmuxPane Pane(MeridoxCommand("") + "; echo \"ended $?\"; sleep 600", 80, 12);
  ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); })) << Pane.Tmux("capture-pane -p -t t");
  struct Step {
    const char* Action;  // a tmux command, or a key's name for Pane.Key
    const ScriptScreen& Screen;
    int Top;
  } Steps[] = {
      {WheelDown, Menu, 8}, {WheelDown, Menu, 11}, {"F8", Menu, 17},   {"F8", Menu, 18},
      {"F8", Menu, 0},      {WheelUp, Menu, 0},    {"Down", Moved, 5}, {"F1", Help, 0},
      {"F8", Help, 6},      {WheelDown, Help, 9},  {WheelUp, Help, 6},
  };
  EXPECT_EQ(AwaitView(Pane, Menu, 5, 12), "");
  for (const Step& Each : Steps) {
    SCOPED_TRACE(testing::Message() << Each.Action << " to row " << Each.Top);
    if (std::string(Each.Action).find(' ') != std::string::npos) {
      Pane.Tmux(Each.Action);
      Pause(150);
    } else {
      Pane.Key(Each.Action);
    }
    EXPECT_EQ(AwaitView(Pane, Each.Screen, Each.Top, 12), "");
  }
  Pane.Key("Escape");
  Pane.Key("M-x");
  ASSERT_TRUE(WaitFor([&] { return Pane.Shows("ended 0"); })) << Pane.Tmux("capture-pane -p -t t");
  EXPECT_EQ(MouseModes(Pane), "0 0");
}

// A terminal wider than the grid marks hidden rows in its spare column right
// of the grid, which holds no cell of the program: ▲ on its first row while
// rows are hidden above, ▼ on its last while rows are hidden below.
TEST(TerminalTmuxTest, HiddenRowsAreMarkedInASpareColumn) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const char* WheelDown = "send-keys -t t -H 1b 5b 3c 36 35 3b 31 30 3b 31 30 4d";
  TmuxPane Pane(MeridoxCommand("") + "; sleep 600", 82, 24);
  ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); })) << Pane.Tmux("capture-pane -p -t t");
  std::vector<std::string> Script = ScreenAfter("");
  struct Step {
    int Top;
    const char *Above, *Below;
  } Steps[] = {{0, " ", "\u25BC"}, {3, "\u25B2", "\u25BC"}, {6, "\u25B2", " "}};
  for (const Step& Each : Steps) {
    SCOPED_TRACE(Each.Top);
    if (Each.Top > 0) Pane.Tmux(WheelDown);
    std::string Problem;
    EXPECT_TRUE(WaitFor([&] {
      std::vector<std::string> Text = Pane.Text(), Grid;
      if (Text.size() < 24) return false;
      for (const std::string& Line : Text) Grid.push_back(Cells(Line, 1, 80));
      Problem = Difference(Grid, Script, Each.Top, 24);
      if (Problem.empty() && Cells(Text[0], 81, 81) != Each.Above) Problem = "above: " + Text[0];
      if (Problem.empty() && Cells(Text[23], 81, 81) != Each.Below) Problem = "below: " + Text[23];
      return Problem.empty();
    })) << Problem;
  }
}

// The terminal's cursor goes with the program's, every time: in the help
// page opened from a field (3 <Down> <Down> <End> <F1>), and after an Esc
// that comes just after the block cursor first blinks on a new cell.
TEST(TerminalTmuxTest, NoCursorWhereTheProgramShowsNone) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane Pane(MeridoxCommand("") + "; sleep 600");
  ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); })) << Pane.Tmux("capture-pane -p -t t");
  auto NeverShown = [&](const std::string& Where) {
    for (int Look = 0; Look < 6; ++Look) {
      EXPECT_EQ(Pane.Format("#{cursor_flag}"), "0") << Where << ", look " << Look;
      Pause(60);
    }
  };
  for (int Run = 0; Run < 4; ++Run) {
    SCOPED_TRACE(testing::Message() << "run " << Run);
    for (const char* Key : {"3", "Down", "Down", "End"}) Pane.Key(Key);
    EXPECT_TRUE(WaitFor([&] { return Pane.Format("#{cursor_x} #{cursor_y} #{cursor_flag}") == "53 23 1"; }, 3))
        << Pane.Format("#{cursor_x} #{cursor_y} #{cursor_flag}");
    Pane.Key("F1");
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Information and Help"); }));
    NeverShown("the help page");
    Pane.Key("Escape");  // back to the window
    Pane.Key("Escape");  // and to the menu
    NeverShown("the main menu");
  }
  Pane.Key("3");
  Pane.Key("IC");  // insert mode: the block cursor
  for (int Run = 0; Run < 6; ++Run) {
    SCOPED_TRACE(testing::Message() << "Esc " << Run * 20 << " ms after the move");
    Pane.Tmux("send-keys -t t Right");
    Pause(Run * 20);
    Pane.Key("Escape");
    NeverShown("the main menu");
    Pane.Key("3");
  }
  Pane.Key("IC");
}

TEST(TerminalTmuxTest, UnderTheNoticeKeysGoNowhereButAltXAndCtrlCEndTheProgram) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  std::vector<std::string> Menu = ScreenAfter("");
  for (const char* Ending : {"M-x", "C-c"}) {
    SCOPED_TRACE(Ending);
    TmuxPane Pane(MeridoxCommand("") + "; echo \"ended $?\"; sleep 600");
    Pane.Tmux("set-option -g window-size manual");
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); }));
    Pane.Tmux("resize-window -t t -x 80 -y 11");
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Alt-X or Ctrl-C ends MERIDOX."); }))
        << Pane.Tmux("capture-pane -p -t t");
    EXPECT_TRUE(Pane.Shows("this terminal has 80 x 11")) << Pane.Tmux("capture-pane -p -t t");
    // Keys that would open a calculator, the help, change a colour.
    for (const char* Key : {"3", "F1", "F9", "Down", "Enter", "Escape", "M-c"}) Pane.Key(Key);
    Pane.Tmux("resize-window -t t -x 80 -y 30");
    std::string Problem;
    EXPECT_TRUE(WaitFor([&] { return (Problem = Difference(Pane.Text(), Menu)).empty(); }, 5))
        << "the main menu as it was: " << Problem;
    Pane.Tmux("resize-window -t t -x 79 -y 25");
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Alt-X or Ctrl-C"); })) << Pane.Tmux("capture-pane -p -t t");
    Pane.Key(Ending);
    EXPECT_TRUE(WaitFor([&] { return Pane.Shows("ended 0"); })) << Pane.Tmux("capture-pane -p -t t");
  }
}

// The calculator window's blinking cursor is the pane's own cursor, on the
// cell being edited, over the digit there; it goes with the window.
TEST(TerminalTmuxTest, TheEditorsCursorIsTheTerminalsCursor) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane Pane(MeridoxCommand("") + "; sleep 600");
  ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); }));
  EXPECT_EQ(Pane.Format("#{cursor_flag}"), "0") << "no cursor in the main menu";
  struct Step {
    const char* Key;
    std::string Cursor;  // x y visible
    std::string Row21;   // columns 43-50
  };
  const Step Steps[] = {
      {"3", "44 21 1", " 1.000 W"},
      {"IC", "44 21 1", " 1.000 W"},  // insert mode: a block, in the same place
      {"5", "45 21 1", " 51.000 "},
      {"Escape", "", ""},
  };
  for (const Step& Each : Steps) {
    SCOPED_TRACE(Each.Key);
    Pane.Key(Each.Key);
    if (Each.Cursor.empty()) {
      EXPECT_TRUE(WaitFor([&] { return Pane.Format("#{cursor_flag}") == "0"; }, 3)) << "hidden with the window gone";
      continue;
    }
    // The key's frame may reach tmux in more than one read, so the first look
    // waits for the cursor and the row together; after that the screen waits,
    // and over several blinks of the program's cursor the cell never shows it.
    auto Row21 = [&] {
      std::vector<std::string> Text = Pane.Text();
      return Text.size() > 21 ? Cells(Text[21], 43, 50) : std::string();
    };
    auto Cursor = [&] { return Pane.Format("#{cursor_x} #{cursor_y} #{cursor_flag}"); };
    EXPECT_TRUE(WaitFor([&] { return Cursor() == Each.Cursor && Row21() == Each.Row21; }, 3))
        << Cursor() << " [" << Row21() << "]";
    for (int Look = 0; Look < 6; ++Look) {
      Pause(60);
      EXPECT_EQ(Cursor(), Each.Cursor);
      EXPECT_EQ(Row21(), Each.Row21);
    }
  }
}

TEST(TerminalTmuxTest, TheTitleShowsAsItsTextInBold) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane Pane(MeridoxCommand("") + "; sleep 600");
  ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); }));
  std::vector<std::string> Text = Pane.Text();
  ASSERT_GE(Text.size(), 4u);
  EXPECT_EQ(Cells(Text[2], 14, 65), "║             MERIDOX WORKBENCH V 8.1              ║");
  EXPECT_EQ(Cells(Text[3], 14, 65), "║" + std::string(50, ' ') + "║");
  std::vector<std::string> Coloured = SplitLines(Pane.Coloured());
  ASSERT_GE(Coloured.size(), 3u);
  EXPECT_NE(Coloured[2].find("\x1b[1mMERIDOX WORKBENCH V 8.1"), std::string::npos) << Coloured[2];
}

// A stale DISPLAY (no X server answers there): plain meridox goes on in the
// terminal and says so in one line.
TEST(TerminalTmuxTest, AnUnreachableDisplayFallsBackToTheTerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TemporaryDirectory Scratch;
  std::string Errors = Scratch.Path + "/errors";
  TmuxPane Pane("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4711 " + Quote(MERIDOX_EXE) + " 2> " +
                Quote(Errors) + "; echo \"ended $?\"; sleep 600");
  ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); })) << Pane.Tmux("capture-pane -p -t t");
  Pane.Key("M-x");
  ASSERT_TRUE(WaitFor([&] { return Pane.Shows("ended 0"); })) << Pane.Tmux("capture-pane -p -t t");
  std::vector<std::string> Lines = SplitLines(ReadFile(Errors));
  ASSERT_EQ(Lines.size(), 1u) << ReadFile(Errors);
  EXPECT_EQ(Lines[0].rfind("meridox: cannot reach the display :4711", 0), 0u) << Lines[0];
  EXPECT_NE(Lines[0].find("; running in this terminal instead"), std::string::npos) << Lines[0];
}

TEST(TerminalTmuxTest, CopyKeysReachTheClipboardOnlyWhereTheTerminalTakesOsc52) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // tmux's own entry has Ms, screen's has not; tmux makes a buffer of what OSC 52 brings.
  for (bool Taken : {true, false}) {
    SCOPED_TRACE(Taken ? "tmux-256color" : "screen");
    TmuxPane Pane(std::string("env TERM=") + (Taken ? "tmux-256color " : "screen ") + MeridoxCommand(""));
    Pane.Tmux("set-option -g set-clipboard on");
    ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); })) << Pane.Tmux("capture-pane -p -t t");
    Pane.Key("3");
    Pane.Key("C-c");
    std::string Results = RunMeridox({"--calc", "3"}).Output;
    if (Taken) {
      EXPECT_TRUE(WaitFor([&] { return Pane.Tmux("show-buffer") == Results; })) << Pane.Tmux("show-buffer");
    } else {
      Pause(500);
      EXPECT_EQ(Pane.Tmux("list-buffers"), "");
    }
    EXPECT_TRUE(Pane.Shows("Copied"));
    Pane.Key("M-x");
  }
}

TEST(TerminalTmuxTimingTest, WaitingForAKeyTakesUnderOnePercentOfACore) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane Pane(MeridoxCommand("") + "; sleep 600");
  ASSERT_TRUE(WaitFor([&] { return Pane.Shows("Press keys 1"); }));
  Pane.Key("3");  // the line editor's wait: the cursor blinks and the clock runs
  Pause(1000);    // the window is drawn
  int Pid = Pane.ProgramPid();
  auto CpuTicks = [Pid] {
    std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string Field;
    long Ticks = 0;
    for (int i = 1; i <= 15 && Stat >> Field; ++i)
      if (i == 14 || i == 15) Ticks += std::stol(Field);
    return Ticks;
  };
  long Start = CpuTicks();
  constexpr int Seconds = 5;
  Pause(Seconds * 1000);
  long Used = CpuTicks() - Start;
  EXPECT_LT(Used, sysconf(_SC_CLK_TCK) * Seconds / 100) << Used << " clock ticks of CPU in " << Seconds << " s";
}

}  // namespace
