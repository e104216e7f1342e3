// meridox --terminal on the slave side of a pseudo-terminal, of 80 x 30
// cells with TERM=xterm-256color and 24-bit colour unless told otherwise,
// for the tests that count or time the bytes it writes. The pty answers
// nothing by itself; a test answers what it likes.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

// The terminal the program is started in.
struct PtyTerminal {
  int Columns = 80, Rows = 30;
  const char* Term = "xterm-256color";
  bool Colours24 = true;  // --colours 24 on the command line
};

class PtyProgram {
 public:
  // Starts the program with Arguments after --terminal (and --colours 24).
  explicit PtyProgram(const std::vector<std::string>& Arguments = {}, const PtyTerminal& Terminal = PtyTerminal());
  ~PtyProgram();

  bool Started() const { return Pid > 0 && Master >= 0; }

  // What the program writes in the next Ms milliseconds.
  std::string Read(int Ms);

  // Reads until Text has been written, or Seconds have passed; all read.
  std::string ReadUntil(const std::string& Text, double Seconds = 20);

  // Reads until Text has been written, or Seconds have passed since the
  // start, appending to *Got: the milliseconds from the start to the read
  // that completed it, or -1.
  double MillisecondsUntil(const std::string& Text, std::string* Got, double Seconds = 20);

  // The same within Ms from now: the milliseconds it took, or -1.
  double Await(const std::string& Text, std::string* Got, int Ms);

  // Reads what comes until Ms pass with nothing more.
  void DrainQuiet(int Ms);

  // Types Bytes as a terminal sends them.
  void Type(const std::string& Bytes);

  // Sends the program the signal Number.
  void Signal(int Number);

  // Waits up to Ms for the program to end, reading what it writes
  // meanwhile; its wait status, or -1 when it has not ended.
  int WaitForEnd(int Ms);

  // The terminal's modes as the program found them, and as they are now
  // (false when they cannot be read).
  const termios& ModesFound() const { return Found; }
  bool Modes(termios* Now) const;

  // Writes Bytes, then reads until a synchronised frame of at least
  // MinimumBytes has ended; the time that took in ms, or -1 after a second
  // without one.
  double TimeToFrame(const std::string& Bytes, size_t MinimumBytes);

 private:
  // Reads into *Got until it holds Text or the steady clock reaches UntilMs.
  bool ReadUntilTime(const std::string& Text, std::string* Got, double UntilMs);

  pid_t Pid = -1;
  int Master = -1;
  double StartedMs = 0;  // the steady clock's milliseconds at the start
  termios Found = {};
};
