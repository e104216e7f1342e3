/*
 * Runs the program as a child on a new pseudo-terminal and works it through the master side: bytes
 * typed go in, and its output comes back under time limits kept on the steady clock. When the pty
 * or the fork fails, Pid stays or becomes -1. Reading consumes the output, so text that one call
 * has taken is not seen by the next, unless the caller passes on the same Got. WaitForEnd reaps
 * the child and sets Pid back to -1; otherwise the destructor kills and reaps it.
 */
#include "support/PtyProgram.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>  // login_tty

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Cuts to whole milliseconds and goes negative once Until has passed, so callers take 0 or less as
// time up: 0.4 ms left already counts as none.
int MillisecondsLeft(Clock::time_point Until) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Until - Clock::now()).count());
}

double SteadyMs() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& Arguments, const PtyTerminal& Terminal) {
  winsize Size = {};
  Size.ws_col = static_cast<unsigned short>(Terminal.Columns);
  Size.ws_row = static_cast<unsigned short>(Terminal.Rows);
  int Slave = -1;
  if (openpty(&Master, &Slave, nullptr, nullptr, &Size) != 0) return;
  // Read before the fork, while the program cannot yet have changed the modes.
  tcgetattr(Master, &Found);
  StartedMs = SteadyMs();
  Pid = fork();
  if (Pid == 0) {
    close(Master);
    if (login_tty(Slave) != 0) _exit(127);
    setenv("TERM", Terminal.Term, 1);
    unsetenv("COLORTERM");
    rlimit NoCore = {0, 0};
    setrlimit(RLIMIT_CORE, &NoCore);
    std::vector<std::string> Words = {MERIDOX_EXE, "--terminal"};
    if (Terminal.Colours24) Words.insert(Words.end(), {"--colours", "24"});
    Words.insert(Words.end(), Arguments.begin(), Arguments.end());
    // Argv points into the strings of Words, so Words must be complete by here: a later insertion
    // could move them.
    std::vector<char*> Argv;
    for (std::string& Word : Words) Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    execv(Argv[0], Argv.data());
    _exit(127);
  }
  close(Slave);
}

PtyProgram::~PtyProgram() {
  if (Pid > 0) {
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
  }
  if (Master >= 0) close(Master);
}

std::string PtyProgram::Read(int Ms) {
  std::string Got;
  Clock::time_point Until = Clock::now() + std::chrono::milliseconds(Ms);
  for (int Left; (Left = MillisecondsLeft(Until)) > 0;) {
    pollfd Watch = {Master, POLLIN, 0};
    if (poll(&Watch, 1, Left) <= 0) continue;
    char Buffer[65536];
    ssize_t Count = read(Master, Buffer, sizeof Buffer);
    // End or error, as when the program has closed its side: returns before Ms are over.
    if (Count <= 0) break;
    Got.append(Buffer, static_cast<size_t>(Count));
  }
  return Got;
}

std::string PtyProgram::ReadUntil(const std::string& Text, double Seconds) {
  std::string Got;
  Clock::time_point Until = Clock::now() + std::chrono::milliseconds(static_cast<int>(Seconds * 1000));
  while (Got.find(Text) == std::string::npos && Clock::now() < Until) Got += Read(50);
  return Got;
}

// Looks in *Got before it reads, so text already there succeeds at once, and text split between
// two reads is still found.
bool PtyProgram::ReadUntilTime(const std::string& Text, std::string* Got, double UntilMs) {
  while (Got->find(Text) == std::string::npos) {
    int Left = static_cast<int>(UntilMs - SteadyMs());
    pollfd Watch = {Master, POLLIN, 0};
    if (Left <= 0 || poll(&Watch, 1, Left) <= 0) return false;
    char Buffer[65536];
    ssize_t Count = read(Master, Buffer, sizeof Buffer);
    if (Count <= 0) return false;
    Got->append(Buffer, static_cast<size_t>(Count));
  }
  return true;
}

double PtyProgram::MillisecondsUntil(const std::string& Text, std::string* Got, double Seconds) {
  return ReadUntilTime(Text, Got, StartedMs + Seconds * 1000) ? SteadyMs() - StartedMs : -1;
}

double PtyProgram::Await(const std::string& Text, std::string* Got, int Ms) {
  double From = SteadyMs();
  return ReadUntilTime(Text, Got, From + Ms) ? SteadyMs() - From : -1;
}

void PtyProgram::DrainQuiet(int Ms) {
  char Buffer[65536];
  pollfd Watch = {Master, POLLIN, 0};
  // Each read starts the wait afresh: with Ms = 100, output every 50 ms keeps this going for as
  // long as it lasts.
  while (poll(&Watch, 1, Ms) > 0 && read(Master, Buffer, sizeof Buffer) > 0) {
  }
}

void PtyProgram::Type(const std::string& Bytes) {
  if (write(Master, Bytes.data(), Bytes.size()) != static_cast<ssize_t>(Bytes.size())) ADD_FAILURE() << "write";
}

// Output still unread from before the write counts as well, so a caller should drain it first.
double PtyProgram::TimeToFrame(const std::string& Bytes, size_t MinimumBytes) {
  std::string Frame;
  auto Start = Clock::now();
  if (write(Master, Bytes.data(), Bytes.size()) != static_cast<ssize_t>(Bytes.size())) return -1;
  const std::string End = "\x1b[?2026l";
  for (;;) {
    int Left = MillisecondsLeft(Start + std::chrono::seconds(1));
    pollfd Watch = {Master, POLLIN, 0};
    if (Left <= 0 || poll(&Watch, 1, Left) <= 0) return -1;
    char Buffer[65536];
    ssize_t Got = read(Master, Buffer, sizeof Buffer);
    if (Got <= 0) return -1;
    Frame.append(Buffer, static_cast<size_t>(Got));
    // Drops each frame that is too short, with its end mark: for a minimum of 500, one that ends
    // after 40 bytes is erased and the count starts again behind it.
    for (size_t At; (At = Frame.find(End)) != std::string::npos; Frame.erase(0, At + End.size()))
      if (At >= MinimumBytes) return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
  }
}

void PtyProgram::Signal(int Number) {
  // A Pid of -1 would make kill signal every process the user may signal.
  if (Pid > 0) kill(Pid, Number);
}

int PtyProgram::WaitForEnd(int Ms) {
  Clock::time_point Until = Clock::now() + std::chrono::milliseconds(Ms);
  while (Pid > 0) {
    int Status = 0;
    if (waitpid(Pid, &Status, WNOHANG) == Pid) {
      // The number may now go to another process, so neither Signal nor the destructor may use it
      // again.
      Pid = -1;
      return Status;
    }
    if (Clock::now() >= Until) break;
    Read(20);  // so that the program never waits to write
  }
  return -1;
}

bool PtyProgram::Modes(termios* Now) const { return tcgetattr(Master, Now) == 0; }
