/*
 * Keeps two sets of modes and two byte sequences in static storage, so that a signal handler can
 * switch between them without allocating. The order is SaveTerminalModes, TakeModes, then
 * TakeScreen; after that GiveTerminalBack and TakeTerminal can alternate over a stop and resume.
 * TerminalTaken tells whether there is anything to give back.
 */
#include "host/terminal/TerminalHandover.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/terminal/RawModes.h"

namespace {

// Only what async-signal-safe calls (write, tcsetattr) can use.
struct termios SavedModes, RawModes;
char EnterSequence[128], RestoreSequence[128];
size_t EnterLength = 0, RestoreLength = 0;
volatile sig_atomic_t TerminalTaken = 0;  // modes and screen are ours, to be given back

void Hold(char* Buffer, size_t* Length, size_t Capacity, const std::string& Text) {
  *Length = Text.size() < Capacity ? Text.size() : Capacity;
  std::memcpy(Buffer, Text.data(), *Length);
}

void RestoreAtExit() { GiveTerminalBack(); }

}  // namespace

bool SaveTerminalModes() {
  if (tcgetattr(TerminalInputFd, &SavedModes) != 0) return false;
  RawModes = RawModesOf(SavedModes);
  return true;
}

void TakeModes() {
  // With both lengths zero, an end before TakeScreen writes nothing; the flag is set before the
  // modes change, so a signal in between still restores them.
  EnterLength = RestoreLength = 0;
  TerminalTaken = 1;
  tcsetattr(TerminalInputFd, TCSADRAIN, &RawModes);
}

void TakeScreen(const std::string& Enter, const std::string& Restore) {
  sigset_t Every, Before;
  sigfillset(&Every);
  sigprocmask(SIG_BLOCK, &Every, &Before);
  Hold(EnterSequence, &EnterLength, sizeof EnterSequence, Enter);
  Hold(RestoreSequence, &RestoreLength, sizeof RestoreSequence, Restore);
  TakeTerminal();
  // Puts back the earlier mask, so signals the caller had blocked stay blocked.
  sigprocmask(SIG_SETMASK, &Before, nullptr);
}

void SetRestoringSequence(const std::string& Restore) {
  sigset_t Every, Before;
  sigfillset(&Every);
  sigprocmask(SIG_BLOCK, &Every, &Before);
  Hold(RestoreSequence, &RestoreLength, sizeof RestoreSequence, Restore);
  sigprocmask(SIG_SETMASK, &Before, nullptr);
}

void TakeTerminal() {
  // A handler may run this in the middle of other code, which must find its errno unchanged.
  int SavedErrno = errno;
  tcsetattr(TerminalInputFd, TCSADRAIN, &RawModes);
  WriteToTerminal(EnterSequence, EnterLength);
  TerminalTaken = 1;
  errno = SavedErrno;
}

void GiveTerminalBack() {
  if (!TerminalTaken) return;
  TerminalTaken = 0;
  int SavedErrno = errno;
  WriteToTerminal(RestoreSequence, RestoreLength);
  // TCSADRAIN lets the restoring sequence go out before the modes change.
  tcsetattr(TerminalInputFd, TCSADRAIN, &SavedModes);
  errno = SavedErrno;
}

bool TerminalIsTaken() { return TerminalTaken; }

void WriteToTerminal(const char* Data, size_t Length) {
  while (Length > 0) {
    ssize_t Written = write(TerminalOutputFd, Data, Length);
    if (Written < 0 && errno == EINTR) continue;
    if (Written <= 0) return;  // the terminal is gone: nothing more to show
    Data += Written;
    Length -= static_cast<size_t>(Written);
  }
}

void GiveBackAtExit() {
  static bool Installed = false;
  if (Installed) return;
  Installed = true;
  std::atexit(RestoreAtExit);
}
