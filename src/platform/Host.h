// The one boundary between the platform and the real machine. Each host
// (script, window, terminal) implements Host once; the platform decides when
// to call it: to learn the time, to collect input, to wait when the program
// has nothing to do, to show what changed, to follow the speaker and to end.
// The platform services a host may call are declared below the class.
#pragma once

#include <cstdint>

#include "platform/Display.h"

// Time as hosts give it: microseconds since the local midnight before the
// host started. It runs on past 24 hours; the platform wraps the tick count.
using HostMicroseconds = uint64_t;

// A wait without a deadline: until input comes.
constexpr HostMicroseconds NoDeadline = UINT64_MAX;

class Host {
 public:
  virtual ~Host() = default;

  // What time it is now. Called by the tick read (BiosTicks) and by the
  // clock before the first tick read (DosGetTime).
  virtual HostMicroseconds Now() = 0;

  // Moves the input that has come into the keyboard buffer (KeyboardPush)
  // and the shift state (KeyboardSetShiftState), and passes on an end asked
  // for from outside (PlatformRequestEnd). Never waits. Called by
  // BiosKeyWaiting, BiosReadKey and BiosTicks.
  virtual void PollInput() = 0;

  // Waits until Deadline (NoDeadline: no limit) or until input comes,
  // whichever is first; may return sooner. Takes no input itself: PollInput
  // follows. Called by BiosReadKey and BiosTicks when the program has
  // nothing to do until then.
  virtual void WaitForInput(HostMicroseconds Deadline) = 0;

  // Shows what Changes mark (the display itself is Display); the platform
  // clears them afterwards. Called before each wait and before a mode set,
  // when something changed since the last call.
  virtual void Present(const DisplayChanges& Changes) = 0;

  // The speaker's divisor or gate changed. Called by the port stand-ins.
  virtual void SpeakerChanged() {}

  // The program ends with this process status; the host shows or writes what
  // it must and gives the machine back. Called once by DosExit.
  virtual void Finish(int Status) = 0;
};

// The host in use. Set by main (or a test) before the program starts.
extern Host* ActiveHost;

// Host side: an end asked for from outside the program (a window closed,
// SIGINT, SIGTERM, SIGHUP). The platform's services honour it once the host
// call they made returns: the program ends as Alt-X ends it, and an exit
// screen that waits for a key is given one. Called by hosts, never from a
// signal handler.
void PlatformRequestEnd();
