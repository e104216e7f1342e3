// meridox --terminal on a bare pty, every byte it writes counted: what an
// idle screen costs a slow link, and how a keystroke's change is written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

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

// A signal that comes while the program waits for the answers to its
// questions at start (this terminal answers none: the wait lasts half a
// second) finds the terminal given back as it was: echo, line editing and
// the rest. INT, TERM and HUP end the program, QUIT the process.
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

}  // namespace
