// What the stand-in PC reports about itself: the DOS version, the display
// and the screen it was started from. main sets these from the command line
// before start-up; the defaults are a VGA colour PC running DOS 7.10.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum ScratchFileKind {
  ScratchUnnamed,        // unnamed where the disk allows, then linked into place (copied where it cannot be)
  ScratchUnnamedCopied,  // unnamed where the disk allows, then always copied to a named file
  ScratchNamed,          // named from the start, as on a disk without unnamed files
};

struct MachineSettings {
  uint8_t DosMajor = 7;
  uint8_t DosMinor = 10;
  uint8_t DisplayCode = 8;         // display combination code: 8 = VGA, analog colour
  uint8_t StartMode = 0x03;        // video mode in effect before the program starts
  uint8_t StartRows = 25;          // text rows of that screen (25, or 50 with the 8x8 font)
  long FreeClustersOverride = -1;  // >= 0: what DOS function 36h reports instead of the real figure
  // How DOS keeps a file it writes to replace another until it is complete.
  // Tests choose the copy, which the system's refusal to link an unnamed file
  // makes, and the named scratch file of a disk without unnamed files.
  ScratchFileKind ScratchFiles = ScratchUnnamed;
  std::vector<std::string> Arguments;  // the command-line arguments the program sees
};

// The settings in force. Read by the platform's services.
extern MachineSettings Machine;

// Puts display, keyboard, timer and speaker into the state of a PC that has
// just booted into Machine.StartMode with Machine.StartRows rows. Called by
// main and --calc's RunCalculations before the program starts, and by the
// tests, the entry fuzzer and the display benchmark.
void PlatformReset();
