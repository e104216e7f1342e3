// meridox --terminal in a pseudo-terminal of 80 x 30, timed from the bytes of
// a key to the frame that shows it. The key wait must not sleep once a key
// has come: a frame a tick late (55 ms) fails.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class PtyProgram {
 public:
  PtyProgram() {
    winsize Size = {};
    Size.ws_col = 80;
    Size.ws_row = 30;
    Pid = forkpty(&Master, nullptr, nullptr, &Size);
    if (Pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      execl(MERIDOX_EXE, MERIDOX_EXE, "--terminal", "--colours", "24", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyProgram() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    if (Master >= 0) close(Master);
  }
  bool Started() const { return Pid > 0 && Master >= 0; }

  // Reads what comes until Ms pass with nothing more.
  void DrainQuiet(int Ms) {
    char Buffer[65536];
    pollfd Watch = {Master, POLLIN, 0};
    while (poll(&Watch, 1, Ms) > 0 && read(Master, Buffer, sizeof Buffer) > 0) {
    }
  }

  // Writes Bytes, then reads until a frame of at least MinimumBytes has
  // ended; the time that took in ms, or -1 after a second without one.
  double TimeToFrame(const std::string& Bytes, size_t MinimumBytes) {
    std::string Frame;
    auto Start = Clock::now();
    if (write(Master, Bytes.data(), Bytes.size()) != static_cast<ssize_t>(Bytes.size())) return -1;
    const std::string End = "\x1b[?2026l";
    for (;;) {
      int Left =
          1000 - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Start).count());
      pollfd Watch = {Master, POLLIN, 0};
      if (Left <= 0 || poll(&Watch, 1, Left) <= 0) return -1;
      char Buffer[65536];
      ssize_t Got = read(Master, Buffer, sizeof Buffer);
      if (Got <= 0) return -1;
      Frame.append(Buffer, static_cast<size_t>(Got));
      for (size_t At; (At = Frame.find(End)) != std::string::npos; Frame.erase(0, At + End.size()))
        if (At >= MinimumBytes) return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
    }
  }

 private:
  int Master = -1;
  pid_t Pid = -1;
};

TEST(TerminalLatencyTest, AKeyInTheMainMenuIsShownWithinAFewMilliseconds) {
  PtyProgram Program;
  ASSERT_TRUE(Program.Started());
  Program.DrainQuiet(700);  // the main screen is drawn
  std::vector<double> Latencies;
  for (int Key = 0; Key < 40; ++Key) {
    // The bar moves between two items: two menu rows drawn again, far more
    // than the clock's or the cursor's few cells.
    double Ms = Program.TimeToFrame(Key % 2 == 0 ? "\x1b[B" : "\x1b[A", 60);
    ASSERT_GE(Ms, 0) << "no frame for key " << Key;
    Latencies.push_back(Ms);
    Program.DrainQuiet(20);
  }
  std::sort(Latencies.begin(), Latencies.end());
  double Median = (Latencies[19] + Latencies[20]) / 2;
  RecordProperty("MedianMs", std::to_string(Median));
  RecordProperty("WorstMs", std::to_string(Latencies.back()));
  std::printf("key to frame: median %.2f ms, worst %.2f ms over 40 keys\n", Median, Latencies.back());
  EXPECT_LT(Median, 8.0);
}

}  // namespace
