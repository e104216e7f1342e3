// A SIGFPE that another process (or the program itself) sends is no fault of
// the arithmetic: the faults come from its own flags, so a sent SIGFPE must not
// end the program with a made-up run-time error, but take the action it had.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Cpu.h"

namespace {

void (*Send)();  // how the running body sends itself the signal

void EarlierHandler(int) { _exit(12); }

TEST(SentSignalTest, ASentSigfpeTakesTheActionItHadBeforeTheProgramRan) {
  struct Case {
    const char* Name;
    void (*Send)();
    bool EarlierHandlerInstalled;
    int Ending;  // the signal that ends the child, or 1000 + its exit status
  } Cases[] = {
      {"kill", [] { kill(getpid(), SIGFPE); }, false, SIGFPE},
      {"raise", [] { raise(SIGFPE); }, false, SIGFPE},
      {"sigqueue", [] { sigqueue(getpid(), SIGFPE, sigval{}); }, false, SIGFPE},
      {"kill, with a handler installed before", [] { kill(getpid(), SIGFPE); }, true, 1012},
  };
  for (const Case& C : Cases) {
    pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      rlimit NoCore = {0, 0};
      setrlimit(RLIMIT_CORE, &NoCore);
      signal(SIGFPE, C.EarlierHandlerInstalled ? EarlierHandler : SIG_DFL);
      Send = C.Send;
      CpuStop Stop = CpuRun([] {
        Send();
        CpuHalt();
      });
      _exit(Stop.Fault ? 10 : 11);  // 10: taken for a fault of the arithmetic
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    int Ending = WIFSIGNALED(Status) ? WTERMSIG(Status) : 1000 + WEXITSTATUS(Status);
    EXPECT_EQ(Ending, C.Ending) << C.Name;
  }
}

}  // namespace
