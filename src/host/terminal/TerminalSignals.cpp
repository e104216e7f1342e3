#include "host/terminal/TerminalSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

#include "host/terminal/TerminalHandover.h"

namespace {

volatile sig_atomic_t EndRequested = 0;  // SIGINT, SIGTERM or SIGHUP came
volatile sig_atomic_t SizeChanged = 0;   // SIGWINCH came
volatile sig_atomic_t Resumed = 0;       // the process was stopped and continued: draw everything again
int WakePipe[2] = {-1, -1};              // the handlers wake a waiting poll through it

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
  bool Taken = TerminalIsTaken();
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

void Install(int Signal, void (*Handler)(int)) {
  struct sigaction Action = {};
  Action.sa_handler = Handler;
  sigemptyset(&Action.sa_mask);
  sigaction(Signal, &Action, &PreviousActions[Signal]);
}

// Whether Flag was set, clearing it.
bool Take(volatile sig_atomic_t* Flag) {
  if (!*Flag) return false;
  *Flag = 0;
  return true;
}

}  // namespace

bool OpenWakePipe(std::string* Error) {
  if (WakePipe[0] >= 0 || pipe2(WakePipe, O_NONBLOCK | O_CLOEXEC) == 0) return true;
  *Error = std::string("cannot create a pipe: ") + std::strerror(errno);
  return false;
}

void InstallSignalHandlers() {
  EndRequested = 0;
  SizeChanged = 0;
  Resumed = 0;
  for (int Signal : EndSignals) Install(Signal, OnEndSignal);
  for (int Signal : FatalSignals) Install(Signal, OnFatalSignal);
  Install(SIGWINCH, OnSizeChange);
  Install(SIGTSTP, OnStop);
}

void RemoveSignalHandlers() {
  for (int Signal : EndSignals) sigaction(Signal, &PreviousActions[Signal], nullptr);
  for (int Signal : FatalSignals) sigaction(Signal, &PreviousActions[Signal], nullptr);
  sigaction(SIGWINCH, &PreviousActions[SIGWINCH], nullptr);
  sigaction(SIGTSTP, &PreviousActions[SIGTSTP], nullptr);
}

bool TakeEndRequest() { return Take(&EndRequested); }

bool TakeSizeChange() { return Take(&SizeChanged); }

bool TakeResume() { return Take(&Resumed); }

int WakeFd() { return WakePipe[0]; }

void DrainWake() {
  char Drain[64];
  while (read(WakePipe[0], Drain, sizeof Drain) > 0) {
  }
}
