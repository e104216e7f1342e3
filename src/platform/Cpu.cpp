#include "platform/Cpu.h"

#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdint>
#include <cstdlib>

extern "C" char __executable_start;  // first byte of the program's image, from the linker

namespace {

sigjmp_buf StopPoint;
bool Running = false;
CpuStop LastStop;
struct sigaction PreviousFpeAction;

void LoadControl(uint16_t Control) { asm volatile("fnclex\n\tfldcw %0" : : "m"(Control)); }

// A SIGFPE sent by a process (kill, sigqueue, tgkill) is no fault of the
// coprocessor: it goes where it would have gone without the program's trap,
// to the handler before it or to the default action, as other signals that
// end the process do.
void PassOnSentSignal(int Signal, siginfo_t* Info, void* Context) {
  const struct sigaction& Previous = PreviousFpeAction;
  if (Previous.sa_flags & SA_SIGINFO) {
    Previous.sa_sigaction(Signal, Info, Context);
  } else if (Previous.sa_handler == SIG_IGN) {
  } else if (Previous.sa_handler != SIG_DFL) {
    Previous.sa_handler(Signal);
  } else {
    signal(Signal, SIG_DFL);
    raise(Signal);
  }
}

void OnFloatingPointFault(int Signal, siginfo_t* Info, void* Context) {
  if (Info->si_code <= 0) return PassOnSentSignal(Signal, Info, Context);  // SI_USER, SI_QUEUE, SI_TKILL
  int Code = 207;
  switch (Info->si_code) {
    case FPE_FLTDIV:
    case FPE_INTDIV:
      Code = 200;
      break;
    case FPE_FLTOVF:
      Code = 205;
      break;
    default:
      Code = 207;
  }
  const void* Where = Info->si_addr;
  auto* User = static_cast<ucontext_t*>(Context);
  if (User && User->uc_mcontext.fpregs && Info->si_code != FPE_INTDIV) {
    // The x87 reports its fault at the next x87 instruction; the faulting one
    // is the coprocessor's last instruction pointer.
    const auto* Fpu = User->uc_mcontext.fpregs;
    uint16_t Status = Fpu->swd;
    if (Status & 0x04) Code = 200;
    else if (Status & 0x08) Code = 205;
    else if (Status & 0x01) Code = 207;
    if (Fpu->rip) Where = reinterpret_cast<const void*>(Fpu->rip);
  }
  LastStop = {true, Code, CpuCodeOffset(Where), false};
  siglongjmp(StopPoint, 1);
}

}  // namespace

void CpuPrepareFpu() { LoadControl(ProgramFpuControl); }

uint16_t CpuFpuControl() {
  uint16_t Control;
  asm volatile("fnstcw %0" : "=m"(Control));
  return Control;
}

uint16_t CpuMaskFpuFaults() {
  uint16_t Old = CpuFpuControl();
  LoadControl(static_cast<uint16_t>(Old | 0x3F));
  return Old;
}

void CpuRestoreFpu(uint16_t Control) { LoadControl(Control); }

uint32_t CpuCodeOffset(const void* Address) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Address) - reinterpret_cast<uintptr_t>(&__executable_start));
}

CpuStop CpuRun(void (*Body)()) {
  struct sigaction Action = {};
  Action.sa_sigaction = OnFloatingPointFault;
  Action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&Action.sa_mask);
  sigaction(SIGFPE, &Action, &PreviousFpeAction);
  LastStop = {false, 0, 0, false};
  if (sigsetjmp(StopPoint, 1) == 0) {
    Running = true;
    Body();
  }
  Running = false;
  // Leave the coprocessor quiet for whatever runs after the program.
  LoadControl(0x037F);
  sigaction(SIGFPE, &PreviousFpeAction, nullptr);
  return LastStop;
}

bool CpuRunning() { return Running; }

void CpuHalt(bool FromOutside) {
  LastStop.FromOutside = FromOutside;
  if (Running) siglongjmp(StopPoint, 1);
  // Not under CpuRun (a unit test calling a procedure directly): nothing to unwind to.
  std::abort();
}
