#include "platform/Dos.h"

#include <cstdlib>

#include "platform/Host.h"
#include "platform/Machine.h"
#include "platform/Timer.h"

DosVersionNumber DosVersion() { return {Machine.DosMajor, Machine.DosMinor}; }

DosTime DosGetTime() {
  // As DOS does it: from the BIOS tick count since midnight.
  uint64_t Hundredths = static_cast<uint64_t>(TimerCount()) * 65536 * 100 / PitClockHz;
  uint32_t Seconds = static_cast<uint32_t>(Hundredths / 100);
  return {static_cast<uint8_t>(Seconds / 3600 % 24), static_cast<uint8_t>(Seconds / 60 % 60),
          static_cast<uint8_t>(Seconds % 60), static_cast<uint8_t>(Hundredths % 100)};
}

int DosArgumentCount() { return static_cast<int>(Machine.Arguments.size()); }

const char* DosArgument(int Index) {
  if (Index < 1 || Index > DosArgumentCount()) return "";
  return Machine.Arguments[Index - 1].c_str();
}

void DosExit(int Status) {
  if (ActiveHost) ActiveHost->Finish(Status);
  std::exit(Status);
}
