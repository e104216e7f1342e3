// Benchmark helper: the median wall time of starting a command and waiting
// for its end, over many runs, with its output sent nowhere. Used by
// scripts/benchmark to time the program's start next to /bin/true.
//   time-starts RUNS COMMAND [ARGUMENT]...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  int Runs = argc > 2 ? std::atoi(argv[1]) : 0;
  if (Runs < 1) {
    std::fprintf(stderr, "usage: time-starts RUNS COMMAND [ARGUMENT]...\n");
    return 2;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<double> Microseconds;
  for (int Run = 0; Run < Runs; ++Run) {
    auto Start = std::chrono::steady_clock::now();
    pid_t Child;
    int Status = 0;
    if (posix_spawn(&Child, argv[2], &Actions, nullptr, argv + 2, environ) != 0 || waitpid(Child, &Status, 0) < 0 ||
        !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
      std::fprintf(stderr, "time-starts: %s failed\n", argv[2]);
      return 1;
    }
    Microseconds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count());
  }
  std::sort(Microseconds.begin(), Microseconds.end());
  std::printf("%.0f\n", Microseconds[Microseconds.size() / 2]);
  return 0;
}
