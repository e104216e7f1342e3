// meridox --terminal on a bare pty, every byte it writes counted: what an
// idle screen costs a slow link, how a keystroke's change is written, the
// first frame and how soon it comes, the terminal's cursor, the colours of
// a terminal of eight, and the notice of one too small.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/PtyProgram.h"

namespace {

int Count(const std::string& Text, const std::string& Part) {
  int Found = 0;
  for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++Found;
  return Found;
}

std::string Printable(const std::string& Bytes) {
  std::string Shown;
  for (unsigned char Byte : Bytes) Shown += Byte == 0x1b ? std::string("\\e") : std::string(1, static_cast<char>(Byte));
  return Shown;
}

// A screen to wait in, and how to get there.
struct IdleCase {
  const char* Name;
  std::vector<std::string> Arguments;
  std::vector<std::string> Keys;  // the bytes a terminal sends, key by key
  const char* Ready;              // written once the program waits
  bool Clock;                     // the screen shows the clock
};

const IdleCase IdleCases[] = {
    {"main menu", {}, {}, "Press keys 1", true},
    {"calculator window, overwrite cursor", {}, {"3"}, "Press keys 1", true},
    {"calculator window, insert cursor", {}, {"3", "\x1b[2~"}, "Press keys 1", true},
    {"help viewer", {}, {"\x1bOP"}, "Press keys 1", true},
    {"exit screen of a failed check", {"--dos-version", "3.30"}, {}, "Press a key", false},
};

void PrintTo(const IdleCase& Case, std::ostream* Out) { *Out << Case.Name; }

class TerminalPtyIdleTest : public ::testing::TestWithParam<IdleCase> {};

// Waiting in each screen, the link carries at most 12 bytes a second (the
// clock's changed digits), the program's blinking cursor none, and a change
// of one cell comes without the synchronised-output brackets.
TEST_P(TerminalPtyIdleTest, AnIdleScreenSendsOnlyTheClocksChangedDigits) {
  constexpr int Seconds = 5;
  const IdleCase& Each = GetParam();
  PtyProgram Program(Each.Arguments);
  ASSERT_TRUE(Program.Started());
  ASSERT_NE(Program.ReadUntil(Each.Ready).find(Each.Ready), std::string::npos);
  for (const std::string& Key : Each.Keys) {
    Program.Type(Key);
    Program.Read(200);
  }
  Program.Read(1500);  // the window drawn, the cursor shown
  std::string Idle = Program.Read(Seconds * 1000);
  // Each second's change of the clock begins with a move to its row (30):
  // the bytes are counted per second of the clock's own, so that a loaded
  // machine's late write does not count twice in the window.
  int ClockChanges = Count(Idle, "\x1b[30;");
  std::printf("%s: %.1f bytes a second\n", Each.Name,
              ClockChanges ? static_cast<double>(Idle.size()) / ClockChanges : 0.0);
  if (Each.Clock) {
    EXPECT_GE(ClockChanges, Seconds - 1) << Printable(Idle);
    EXPECT_LE(Idle.size(), 12u * ClockChanges) << Printable(Idle);
  } else {
    EXPECT_EQ(Idle, "");
  }
  EXPECT_EQ(Count(Idle, "\x1b[?2026h"), 0) << Printable(Idle);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, TerminalPtyIdleTest, ::testing::ValuesIn(IdleCases),
                         [](const ::testing::TestParamInfo<IdleCase>& Info) {
                           std::string Name;
                           for (char Character : std::string(Info.param.Name))
                             if (std::isalnum(static_cast<unsigned char>(Character))) Name += Character;
                           return Name;
                         });

// A keystroke's change arrives as one synchronised frame, however many cells
// it changes (a change of the clock meanwhile is one cell, unbracketed).
TEST(TerminalPtyTest, AKeystrokesChangeIsOneFrame) {
  PtyProgram Program;
  ASSERT_TRUE(Program.Started());
  ASSERT_NE(Program.ReadUntil("Press keys 1").find("Press keys 1"), std::string::npos);
  Program.Read(300);
  for (const char* Key : {"\x1b[B", "\x1b[B", "\x1b[A", "\x1b[C"}) {
    Program.Type(Key);
    std::string Frame = Program.Read(400);
    EXPECT_GE(Frame.size(), 64u) << "two items of 32 cells rewritten: " << Printable(Frame);
    EXPECT_EQ(Count(Frame, "\x1b[?2026h"), 1) << Printable(Frame);
    EXPECT_EQ(Count(Frame, "\x1b[?2026l"), 1) << Printable(Frame);
  }
}

// A signal that comes as soon as the program has asked its questions at
// start (this terminal answers none) finds the terminal given back as it
// was: echo, line editing and the rest. INT, TERM and HUP end the program,
// QUIT the process.
TEST(TerminalPtyTest, ASignalDuringStartUpGivesTheTerminalBack) {
  for (int Signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(Signal));
    PtyProgram Program;
    ASSERT_TRUE(Program.Started());
    // The questions are out: the terminal is raw, its answers awaited.
    ASSERT_NE(Program.ReadUntil("\x1b[c", 10).find("\x1b[c"), std::string::npos);
    Program.Signal(Signal);
    int Status = Program.WaitForEnd(10000);
    ASSERT_NE(Status, -1) << "the program ended";
    if (Signal == SIGQUIT)
      EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGQUIT) << Status;
    else
      EXPECT_TRUE(WIFEXITED(Status)) << Status;
    termios Found = Program.ModesFound(), After;
    ASSERT_TRUE(Program.Modes(&After));
    EXPECT_EQ(After.c_lflag, Found.c_lflag) << "local modes (echo, line editing, signal keys)";
    EXPECT_EQ(After.c_iflag, Found.c_iflag) << "input modes";
    EXPECT_EQ(After.c_oflag, Found.c_oflag) << "output modes";
    EXPECT_EQ(After.c_cflag, Found.c_cflag) << "control modes";
  }
}

// The first frame the terminal gets is the main screen, in one synchronised
// update: no blank text screen of the start's mode changes before it.
TEST(TerminalPtyTest, TheFirstFrameIsTheMainScreen) {
  PtyProgram Program;
  ASSERT_TRUE(Program.Started());
  std::string Got;
  ASSERT_GE(Program.MillisecondsUntil("Press keys 1", &Got), 0) << Printable(Got);
  size_t Begin = Got.find("\x1b[?2026h");
  ASSERT_NE(Begin, std::string::npos) << Printable(Got);
  std::string First = Got.substr(Begin, Got.find("\x1b[?2026l", Begin) - Begin);
  EXPECT_NE(First.find("Press keys 1"), std::string::npos) << "the first frame: " << Printable(First);
  EXPECT_EQ(Count(Got.substr(0, Begin), "\x1b[2J"), 1) << "before it only the entering sequence's clear";
}

// The SGR parameters of every selection in Out.
std::vector<int> SgrParameters(const std::string& Out) {
  std::vector<int> Found;
  for (size_t At = Out.find("\x1b["); At != std::string::npos; At = Out.find("\x1b[", At + 1)) {
    size_t End = Out.find_first_not_of("0123456789;", At + 2);
    if (End == std::string::npos || Out[End] != 'm') continue;
    std::string Numbers = Out.substr(At + 2, End - At - 2) + ";";
    for (size_t From = 0, Semicolon; (Semicolon = Numbers.find(';', From)) != std::string::npos; From = Semicolon + 1)
      Found.push_back(Semicolon > From ? std::stoi(Numbers.substr(From, Semicolon - From)) : 0);
  }
  return Found;
}

// Debian's stock xterm (TERM=xterm, eight colours): the main screen in the
// eight colours only, its panels green (not bright black, grey boxes on
// blue), its background blue.
TEST(TerminalPtyTest, AnXtermOfEightColoursShowsThePanelsGreen) {
  PtyTerminal Xterm;
  Xterm.Term = "xterm";
  Xterm.Colours24 = false;
  PtyProgram Program({}, Xterm);
  ASSERT_TRUE(Program.Started());
  std::string Got;
  ASSERT_GE(Program.MillisecondsUntil("Press keys 1", &Got), 0) << Printable(Got);
  Got += Program.Read(300);
  std::vector<int> Parameters = SgrParameters(Got);
  for (int Parameter : Parameters) {
    EXPECT_FALSE(Parameter >= 90 && Parameter <= 107) << "a bright colour, which the terminal may not have";
    EXPECT_FALSE(Parameter == 38 || Parameter == 48) << "256 or 24-bit colour";
  }
  EXPECT_NE(std::find(Parameters.begin(), Parameters.end(), 42), Parameters.end()) << "the panels' green";
  EXPECT_NE(std::find(Parameters.begin(), Parameters.end(), 44), Parameters.end()) << "the background's blue";
}

// A terminal too small is told the program's size, 80 x 30, from its first
// frame on (it was told 80 x 25 first, the start's text mode); one of 80 x
// 24 shows the program.
TEST(TerminalPtyTest, TheNoticeNamesEightyByThirtyFromTheFirstFrame) {
  struct NoticeCase {
    int Columns, Rows;
    bool Notice;
  } Cases[] = {{70, 24, true}, {80, 11, true}, {80, 24, false}};
  for (const NoticeCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Columns << " x " << Case.Rows);
    PtyTerminal Small;
    Small.Columns = Case.Columns, Small.Rows = Case.Rows;
    PtyProgram Program({}, Small);
    ASSERT_TRUE(Program.Started());
    std::string Got;
    ASSERT_GE(Program.MillisecondsUntil(Case.Notice ? "Alt-X or Ctrl-C ends" : "Press keys 1", &Got), 0)
        << Printable(Got);
    if (!Case.Notice) {
      EXPECT_EQ(Got.find("needs at least"), std::string::npos) << Printable(Got);
      continue;
    }
    std::string Size = std::to_string(Case.Columns) + " x " + std::to_string(Case.Rows);
    EXPECT_NE(Got.find("MERIDOX needs at least 80 x 30 cells; this terminal has " + Size), std::string::npos)
        << Printable(Got);
    EXPECT_EQ(Got.find("80 x 25"), std::string::npos) << Printable(Got);
  }
}

// The terminal's cursor follows the line editor's as it moves, at once, not
// when the program's cursor next blinks on (up to 165 ms later): each Right
// places it on the next cell within 40 ms, at another point of the blink
// each time.
TEST(TerminalPtyTest, TheTerminalsCursorFollowsAMoveAtOnce) {
  PtyProgram Program;
  ASSERT_TRUE(Program.Started());
  ASSERT_NE(Program.ReadUntil("Press keys 1").find("Press keys 1"), std::string::npos);
  Program.Type("3");
  std::string Got;
  ASSERT_GE(Program.Await("\x1b[22;45H\x1b"
                          "7",
                          &Got, 1000),
            0)
      << "on the first field's first digit";
  for (int Step = 1; Step <= 10; ++Step) {
    Program.Read(20 + 37 * Step % 170);
    Program.Type("\x1b[C");
    std::string Place = "\x1b[22;" + std::to_string(45 + Step) +
                        "H\x1b"
                        "7";
    Got.clear();
    EXPECT_GE(Program.Await(Place, &Got, 40), 0) << "step " << Step << ": " << Printable(Got);
  }
}

// Where the terminal answers the start's questions, it does so after the
// first frame, with the keys: the program gives the terminal back as the
// answers say (cursor and wrap off stay off), with the defaults (shown, the
// entry's wrap) where it answers only the device attributes or nothing.
TEST(TerminalPtyTest, TheAnswersThatComeAfterTheStartDecideTheGiveBack) {
  struct AnswerCase {
    const char* Answers;
    bool CursorShown, Wrap;
  } Cases[] = {
      {"\x1b[?25;2$y\x1b[?7;2$y\x1b[?62;22c", false, false},
      {"\x1b[?62;22c", true, true},
      {"", true, true},
  };
  for (const AnswerCase& Case : Cases) {
    SCOPED_TRACE(Printable(Case.Answers));
    PtyProgram Program;
    ASSERT_TRUE(Program.Started());
    std::string Got;
    ASSERT_GE(Program.MillisecondsUntil("Press keys 1", &Got), 0);
    Program.Type(Case.Answers);
    Program.Read(200);
    EXPECT_EQ(Program.ReadUntil("\x1b[2J", 0.3).find("Press keys 1"), std::string::npos) << "the answers typed nothing";
    Program.Type("\x1bx");  // Alt-X
    Got = Program.ReadUntil("\x1b[?1049l", 5);
    size_t Restore = Got.rfind("\x1b[<u");
    ASSERT_NE(Restore, std::string::npos) << Printable(Got);
    std::string Back = Got.substr(Restore);
    EXPECT_EQ(Back.find("\x1b[?25h") != std::string::npos, Case.CursorShown) << Printable(Back);
    EXPECT_EQ(Back.find("\x1b[?7h") != std::string::npos, Case.Wrap) << Printable(Back);
    EXPECT_NE(Got.find("\x1b[?1006l\x1b[?1000l"), std::string::npos) << "the mouse's reports off";
  }
}

// An answer that comes in pieces far apart (a slow link) is still an
// answer: its first piece is not taken for Esc and typed keys ("6" would
// open calculator 6), and the give-back follows it.
TEST(TerminalPtyTest, AnAnswerInPiecesTypesNothing) {
  PtyProgram Program;
  ASSERT_TRUE(Program.Started());
  std::string Got;
  ASSERT_GE(Program.MillisecondsUntil("Press keys 1", &Got), 0);
  Program.Type("\x1b[?25;2$y\x1b[?6");
  Program.Read(150);
  Program.Type("2;22c");
  EXPECT_EQ(Program.Read(400).find("Esc for menu"), std::string::npos) << "no calculator opened";
  Program.Type("\x1bx");
  Got = Program.ReadUntil("\x1b[?1049l", 5);
  size_t Restore = Got.rfind("\x1b[<u");
  ASSERT_NE(Restore, std::string::npos) << Printable(Got);
  EXPECT_EQ(Got.find("\x1b[?25h", Restore), std::string::npos) << "the cursor was hidden: " << Printable(Got);
}

// A terminal that never answers the start's questions delays the first
// frame no more than one that answers only the device attributes (it was
// half a second more).
TEST(TerminalPtyTimingTest, ATerminalThatNeverAnswersDelaysNoFrame) {
  std::vector<double> Ms[2];  // never answering, answering the device attributes
  for (int Run = 0; Run < 3; ++Run)
    for (int Answers = 0; Answers < 2; ++Answers) {
      PtyProgram Program;
      ASSERT_TRUE(Program.Started());
      std::string Got;
      if (Answers) {
        ASSERT_GE(Program.MillisecondsUntil("\x1b[c", &Got), 0);
        Program.Type("\x1b[?62;22c");
      }
      double Frame = Program.MillisecondsUntil("Press keys 1", &Got);
      ASSERT_GE(Frame, 0) << Printable(Got);
      Ms[Answers].push_back(Frame);
    }
  for (std::vector<double>& Each : Ms) std::sort(Each.begin(), Each.end());
  std::printf("start to the first frame: %.1f ms never answering, %.1f ms answering (medians of 3)\n", Ms[0][1],
              Ms[1][1]);
  RecordProperty("NeverAnsweringMs", std::to_string(Ms[0][1]));
  RecordProperty("AnsweringMs", std::to_string(Ms[1][1]));
  EXPECT_LT(Ms[0][1], Ms[1][1] + 200);
}

}  // namespace
