/*
 * Runs the program and turns each way it can stop into a process status. EndProgram and RunError
 * only leave a code in the globals and halt; control then comes back in RunProgram, where CpuRun
 * returns. RunProgram adds what the stop itself tells, takes the status and runs the installed
 * exit procedures, of which ExitHandler shows the reason and restores the screen.
 */
#include "app/ExitHandler.h"

#include "app/StartUp.h"
#include "console/Furniture.h"
#include "console/Keyboard.h"
#include "console/TextOutput.h"
#include "platform/CallSite.h"  // the build's own: where a run-time error happened
#include "platform/Cpu.h"
#include "platform/VideoBios.h"

int16_t ExitCode = 0;
bool FaultAddressKnown = false;
uint16_t FaultSegment = 0, FaultOffset = 0;
ExitProcedure ExitProc = nullptr;
ExitProcedure SavedExitHandler = nullptr;

namespace {

// Indexed by exit code. Entry 4 serves every code above 3, which ExitHandler folds into 4.
const ShortString<26> ExitMessage[5] = {
    {},
    MakeText<26>(" MERIDOX.EXE has a virus! "),  // 1
    MakeText<26>(" Needs DOS 4.0 or higher  "),  // 2
    MakeText<26>("Needs a VGA colour monitor"),  // 3
    MakeText<26>("The programme has crashed!"),  // 4
};

void NoteFaultAddress(uint32_t Offset) {
  FaultAddressKnown = true;
  // For example, 0x00012345 is kept as segment 1 and offset 0x2345.
  FaultSegment = static_cast<uint16_t>(Offset >> 16);
  FaultOffset = static_cast<uint16_t>(Offset & 0xFFFF);
}

}  // namespace

void ExitHandler() {
  SetPaletteRegister(0, BackgroundPalette[BackgroundColour & 15]);
  ClearWindow(0, 0, 0, 79, 29);
  TextColour = 15;
  if (FaultAddressKnown || ExitCode != 0) {
    if (ExitCode == 207) WriteText(39, 10, MakeText<40>("Invalid floating point operation"));
    if (ExitCode == 205) WriteText(39, 10, MakeText<40>("Floating point overflow"));
    if (ExitCode == 200) WriteText(39, 10, MakeText<40>("Divide by zero"));
    if (ExitCode > 3) {
      ShortString<40> Line = MakeText<40>("Error = ");
      AppendText(Line, IntToText(ExitCode, false));
      WriteText(27, 10, Line);
      // The label's colon falls in column 48, between the segment's five columns from 43 and the
      // offset at 49.
      WriteText(27, 8, MakeText<22>("Error Address =      :"));
      WriteText(43, 8, IntToText(FaultSegment, false));
      WriteText(49, 8, IntToText(FaultOffset, false));
      // Changed only after the number is written, so that the lookup below finds the crash
      // message.
      ExitCode = 4;
    } else if (ExitCode > 1) {
      WriteText(30, 8, MakeText<19>("Programme can't run"));
    }
    if (ExitCode >= 1 && ExitCode <= 4) WriteText(27, 6, ExitMessage[ExitCode]);
    WriteText(33, 13, MakeText<11>("Press a key"));
    GetKey();
  }
  BiosSelectPage(0);
  BiosSetMode(InitialVideoMode);
  // Comes after the mode set, which loads a font of its own.
  BiosLoadRomFont(ExitFontLoad);
  FaultAddressKnown = false;
  ExitCode = 0;
  ExitProc = SavedExitHandler;
}

void EndProgram(int16_t Code) {
  ExitCode = Code;
  FaultAddressKnown = false;
  CpuHalt();
}

void RunError(int16_t Code) {
  ExitCode = Code;
  NoteFaultAddress(CpuCodeOffset(CPU_CALLER()));
  CpuHalt();
}

int RunProgram() {
  CpuStop Stop = CpuRun(StartUp);
  // An end asked for from outside (the window closed, a signal) is Alt-X's.
  if (Stop.FromOutside) {
    ExitCode = 0;
    FaultAddressKnown = false;
  }
  if (Stop.Fault) {
    ExitCode = static_cast<int16_t>(Stop.Code);
    NoteFaultAddress(Stop.Address);
  }
  // A failed check or a crash is not reported as success: the status is the
  // exit code, though the screens are those of an ordinary end.
  int Status = ExitCode;
  while (ExitProc) {
    ExitProcedure Procedure = ExitProc;
    // Emptied before the call, so that the loop ends unless the procedure installs another.
    // ExitHandler puts back the one saved at start-up, which then runs next. The status is already
    // taken, as ExitHandler clears ExitCode.
    ExitProc = nullptr;
    Procedure();
  }
  return Status;
}
