#include "platform/Cpu.h"

#include <setjmp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

sigjmp_buf StopPoint;
bool Running = false;
CpuStop LastStop;

}  // namespace

CpuStop CpuRun(void (*Body)()) {
  LastStop = {false, 0, 0, false};
  if (sigsetjmp(StopPoint, 1) == 0) {
    Running = true;
    Body();
  }
  Running = false;
  return LastStop;
}

bool CpuRunning() { return Running; }

void CpuHalt(bool FromOutside) {
  LastStop.FromOutside = FromOutside;
  if (Running) siglongjmp(StopPoint, 1);
  // Not under CpuRun (a unit test calling a procedure directly): nothing to unwind to.
  std::abort();
}

void CpuFault(int Code, const void* Caller) {
  if (!Running) {
    std::fprintf(stderr, "run-time error %d outside a run of the program\n", Code);
    std::abort();
  }
  LastStop = {true, Code, CpuCodeOffset(Caller), false};
  siglongjmp(StopPoint, 1);
}
