#include "platform/Pacing.h"

#include "platform/Cpu.h"
#include "platform/Display.h"
#include "platform/Extended.h"
#include "platform/Host.h"

namespace {

bool EndRequested = false;
int FaultRequested = 0;  // the run-time error a test asked for, or 0

// An operation of the arithmetic that faults with Code: 1 / 0, the largest
// value doubled, 0 / 0.
void RaiseFault(int Code) {
  Extended Zero = 0, One = 1;
  Extended Result = Code == 200 ? One / Zero : Code == 205 ? LargestExtended() * 2 : Zero / Zero;
  (void)Result;
}

}  // namespace

void PlatformRequestEnd() { EndRequested = true; }

void PlatformRequestFault(int Code) { FaultRequested = Code; }

void PlatformPollInput() {
  ActiveHost->PollInput();
  if (FaultRequested) {
    int Code = FaultRequested;
    FaultRequested = 0;
    RaiseFault(Code);
  }
  if (!EndRequested) return;
  EndRequested = false;
  // Nothing of the host's is on the stack here: the halt unwinds only
  // through the program's own frames, as Alt-X's end does.
  if (CpuRunning()) CpuHalt(true);
  KeyboardPush(EndKeystroke);
}

void PlatformPresent() {
  if (!DisplayChangesPending()) return;
  ActiveHost->Present(DisplayChanged);
  DisplayClearChanges();
}

void PacingReset() {
  EndRequested = false;
  FaultRequested = 0;
}
