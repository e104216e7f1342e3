// meridox --terminal on the slave side of a pseudo-terminal of 80 x 30 cells
// (TERM=xterm-256color, 24-bit colour), for the tests that count or time
// the bytes it writes.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

class PtyProgram {
 public:
  // Starts the program with Arguments after --terminal --colours 24.
  explicit PtyProgram(const std::vector<std::string>& Arguments = {});
  ~PtyProgram();

  bool Started() const { return Pid > 0 && Master >= 0; }

  // What the program writes in the next Ms milliseconds.
  std::string Read(int Ms);

  // Reads until Text has been written, or Seconds have passed; all read.
  std::string ReadUntil(const std::string& Text, double Seconds = 20);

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
  pid_t Pid = -1;
  int Master = -1;
  termios Found = {};
};
