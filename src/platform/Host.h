// The one boundary between the platform and the real machine: everything a
// host implements (the class Host) and everything it may call (below it).
// Each host (script, window, terminal) implements Host once; the platform
// decides when to call it: to learn the time, to collect input, to wait when
// the program has nothing to do, to show what changed, to follow the speaker
// and to end. No host includes any other header of the platform or any of
// the program's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/BiosKeys.h"  // the keyboard's shift bits, scan codes and keystrokes
#include "platform/Display.h"   // the display state, what changed, rendering it
#include "platform/Font.h"      // the character set and its Unicode names
#include "platform/Machine.h"   // the machine's settings and its reset
#include "platform/Utf8.h"      // text in and out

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

  // The speaker's divisor or gate changed (SpeakerSounding and
  // SpeakerFrequencyHz tell how). Called by the port stand-ins.
  virtual void SpeakerChanged() {}

  // The program put Length code page 437 characters on the clipboard (lines
  // end in a line feed). Called by ClipboardSetText.
  virtual void ClipboardText(const uint8_t* Text, int Length) {
    (void)Text;
    (void)Length;
  }

  // The program put the whole screen on the clipboard, as the text it shows.
  // Called by ClipboardSetScreen.
  virtual void ClipboardScreen() {}

  // The file Name (in the current directory) has been written whole and put
  // in place, replacing any file of that name. Where the platform keeps its
  // files in memory (the browser edition's page) they are its Size Bytes,
  // which the host hands on; a file on the disk comes with none (Bytes null),
  // and its host need do nothing. Called by DosPutReplacementInPlace.
  virtual void FilePlaced(const char* Name, const uint8_t* Bytes, size_t Size) { (void)Name, (void)Bytes, (void)Size; }

  // The program ends with this process status; the host shows or writes what
  // it must and gives the machine back. Called once by DosExit.
  virtual void Finish(int Status) = 0;
};

// The host in use. Set by main, or by --calc's RunCalculations (or a test,
// the entry fuzzer), before the program starts.
extern Host* ActiveHost;

// The keyboard hardware delivering a keystroke (scan code << 8 | character)
// into the BIOS buffer; false when the buffer is full and it is dropped.
bool KeyboardPush(uint16_t Key);

// The extended shift state that BIOS function 12h reports.
void KeyboardSetShiftState(uint16_t State);

// Keystrokes now in the buffer.
int KeyboardCount();

// Where the program waits for a key: true while its last keyboard service
// was a test for a waiting keystroke (INT 16h function 11h) that found none,
// with the BIOS text position as it stood at the first test of that wait
// (the key wait parks it on the cell of its cursor before it polls, and a
// string written meanwhile moves it on). False while the program reads a
// key (10h) or works. Used by the terminal host, whose cursor stands there.
bool KeyboardWaitPosition(int* Column, int* Row);

// An end asked for from outside the program (a window closed, SIGINT,
// SIGTERM, SIGHUP). The platform's services honour it once the host call
// they made returns: the program ends as Alt-X ends it, and an exit screen
// that waits for a key is given one. Never from a signal handler.
void PlatformRequestEnd();

// A run-time error of the arithmetic asked for by a test (the script host's
// <Fault-N>): once the host call returns, the platform makes a real operation
// that faults with Code (200 a division by zero, 205 an overflow, 207 an
// invalid operation), and the program ends as a fault in a formula ends it.
void PlatformRequestFault(int Code);

// A host built as a module of the program, opened from Path: the file check
// at start-up checks its loaded image against its stamp block StampBlock as
// it checks the program's own. Called by the host loader.
void PlatformAddModule(const char* Path, const volatile unsigned char* StampBlock);

// Whether the module file at Path ends before the end of what its program
// headers have the loader map, which would fault (SIGBUS) inside the loader
// as it touches the missing pages. A file that cannot be read or is no ELF
// file of this machine is not cut short: the loader reports that itself.
// Called by the host loader before it opens a module.
bool PlatformModuleCutShort(const char* Path);

// Every host module's stamp block, which the build writes the module's stamp
// into: one in each module, none in the program.
extern "C" const volatile unsigned char MeridoxModuleStamp[];

// Whether the speaker sounds, and at what frequency (1,193,182 / divisor).
bool SpeakerSounding();
double SpeakerFrequencyHz();

constexpr uint32_t PitClockHz = 1193182;         // timer input clock, ports 40h-43h
constexpr double TickHz = PitClockHz / 65536.0;  // about 18.2065 ticks a second
constexpr uint32_t TicksPerDay = 0x1800B0;       // the BIOS count wraps at midnight

// The ticks (counted from the host's midnight, not wrapped) at Time, and the
// first moment of tick Ticks: exact inverses of each other. For hosts whose
// time is counted in ticks (the script host).
uint64_t TimerTicksAt(HostMicroseconds Time);
HostMicroseconds TimerMicroseconds(uint64_t Ticks);

// The first tick at or after Seconds past midnight, so that a clock counted
// in ticks from there reads that time of day itself. Called by the script
// host and --calc for their clocks' start.
uint64_t TimerTicksOfTime(uint32_t Seconds);
