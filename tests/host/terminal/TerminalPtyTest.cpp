// meridox --terminal on a bare pty, every byte it writes counted: what an
// idle screen costs a slow link, and how a keystroke's change is written.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The program on the slave side of a pty of 80 x 30 cells, as in an xterm.
class PtyProgram {
 public:
  explicit PtyProgram(const std::vector<std::string>& Arguments) {
    winsize Size = {};
    Size.ws_col = 80;
    Size.ws_row = 30;
    Pid = forkpty(&Master, nullptr, nullptr, &Size);
    if (Pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      unsetenv("COLORTERM");
      std::vector<std::string> Words = {MERIDOX_EXE, "--terminal", "--colours", "24"};
      Words.insert(Words.end(), Arguments.begin(), Arguments.end());
      std::vector<char*> Argv;
      for (std::string& Word : Words) Argv.push_back(Word.data());
      Argv.push_back(nullptr);
      execv(Argv[0], Argv.data());
      _exit(127);
    }
  }
  ~PtyProgram() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    if (Master >= 0) close(Master);
  }

  bool Started() const { return Pid > 0 && Master >= 0; }

  // Reads what the program writes for Ms milliseconds; the bytes read.
  std::string Read(int Ms) {
    std::string Got;
    Clock::time_point Until = Clock::now() + std::chrono::milliseconds(Ms);
    for (;;) {
      int Left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Until - Clock::now()).count());
      if (Left <= 0) break;
      pollfd Watch = {Master, POLLIN, 0};
      if (poll(&Watch, 1, Left) <= 0) continue;
      char Buffer[65536];
      ssize_t Count = read(Master, Buffer, sizeof Buffer);
      if (Count <= 0) break;
      Got.append(Buffer, static_cast<size_t>(Count));
    }
    return Got;
  }

  // Reads until Text has been written (or Seconds have passed); all read.
  std::string ReadUntil(const std::string& Text, double Seconds = 20) {
    std::string Got;
    Clock::time_point Until = Clock::now() + std::chrono::milliseconds(static_cast<int>(Seconds * 1000));
    while (Got.find(Text) == std::string::npos && Clock::now() < Until) Got += Read(50);
    return Got;
  }

  void Type(const std::string& Bytes) {
    if (write(Master, Bytes.data(), Bytes.size()) != static_cast<ssize_t>(Bytes.size())) ADD_FAILURE() << "write";
  }

 private:
  pid_t Pid = -1;
  int Master = -1;
};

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
  PtyProgram Program({});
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

}  // namespace
