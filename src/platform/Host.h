// The one interface through which the platform reaches the real machine. Each
// host (script, window, terminal) implements it once; the platform calls it
// from the services where a real PC would be waiting on hardware: testing for
// a key, reading a key, reading the tick counter and the clock, and ending.
#pragma once

#include <cstdint>

struct HostTimeOfDay {
  uint8_t Hour, Minute, Second, Hundredths;
};

class Host {
 public:
  virtual ~Host() = default;

  // Present a changed frame and move pending input into the keyboard buffer
  // (KeyboardPush, KeyboardSetShiftState). With Block set, do not return
  // before some input has arrived. Called by BiosKeyWaiting (no block) and
  // BiosReadKey (block while the buffer is empty).
  virtual void Pump(bool Block) = 0;

  // The BIOS tick count since midnight (about 18.2 a second). A real host
  // sleeps here until the next tick or input when the count has not moved
  // since the previous read, which keeps a polling program idle. Called by
  // BiosTicks.
  virtual uint32_t ReadTicks() = 0;

  // The time of day for DOS function 2Ch. Called by DosGetTime.
  virtual HostTimeOfDay TimeOfDay() = 0;

  // The speaker's divisor or gate changed. Called by the port stand-ins.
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

  // The video mode is about to be set (the display still shows the old
  // picture). Called by BiosSetMode.
  virtual void VideoModeChanging() {}

  // The program ends with this process status; the host shows or writes what
  // it must and gives the machine back. Called once by DosExit.
  virtual void Finish(int Status) = 0;
};

// The host in use. Set by main (or a test) before the program starts.
extern Host* ActiveHost;
