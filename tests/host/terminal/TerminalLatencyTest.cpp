// meridox --terminal in a pseudo-terminal of 80 x 30, timed from the bytes of
// a key to the frame that shows it. The key wait must not sleep once a key
// has come: a frame a tick late (55 ms) fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/PtyProgram.h"

namespace {

TEST(TerminalLatencyTimingTest, AKeyInTheMainMenuIsShownWithinAFewMilliseconds) {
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
