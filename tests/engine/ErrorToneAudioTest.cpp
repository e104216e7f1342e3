// The error tone as the speaker plays it: the WAV the script host records
// while a rejected entry is shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Timer.h"
#include "support/RunMeridox.h"

namespace {

constexpr int SampleRate = 44100;  // what the script host writes
constexpr size_t WavHeaderBytes = 44;

// The samples of the WAV that meridox records while Keys are typed.
std::vector<int16_t> SpeakerAfter(const std::string& Keys) {
  TemporaryDirectory Scratch;
  std::string Path = Scratch.Path + "/tone.wav";
  RunResult Run = RunMeridox({"--keys", Keys, "--audio", Path});
  EXPECT_EQ(Run.Status, 0) << Run.Errors;
  std::ifstream In(Path, std::ios::binary);
  std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  std::vector<int16_t> Samples;
  for (size_t At = WavHeaderBytes; At + 1 < Bytes.size(); At += 2)
    Samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(Bytes[At]) | static_cast<uint8_t>(Bytes[At + 1]) << 8));
  return Samples;
}

// An entry below the bound of calculator 1, field 1, left with Enter.
const std::string Rejected = "1<Home>1E-16" + std::string(20, ' ') + "<Enter>";

TEST(EngineAudioTest, RejectedEntrySoundsAbout8TicksAt828Hz) {
  std::vector<int16_t> Samples = SpeakerAfter(Rejected);
  size_t First = Samples.size(), Last = 0;
  int Rises = 0;
  for (size_t n = 0; n < Samples.size(); ++n) {
    if (Samples[n] == 0) continue;
    if (First == Samples.size()) First = n;
    Last = n;
    if (n > 0 && Samples[n] > 0 && Samples[n - 1] < 0) ++Rises;
  }
  ASSERT_LT(First, Samples.size()) << "no tone";
  double Seconds = static_cast<double>(Last + 1 - First) / SampleRate;
  EXPECT_NEAR(Seconds * TickHz, 8.0, 0.5);
  EXPECT_NEAR(Rises / Seconds, 1193182.0 / 1440, 5.0);
}

TEST(EngineAudioTest, F12SilencesTheTone) {
  std::vector<int16_t> Samples = SpeakerAfter("1<F12><Home>1E-16" + std::string(20, ' ') + "<Enter>");
  ASSERT_FALSE(Samples.empty());
  for (int16_t Sample : Samples) ASSERT_EQ(Sample, 0);
  // F12 again switches it back on.
  Samples = SpeakerAfter("1<F12><F12><Home>1E-16" + std::string(20, ' ') + "<Enter>");
  bool Sounded = false;
  for (int16_t Sample : Samples) Sounded = Sounded || Sample != 0;
  EXPECT_TRUE(Sounded);
}

}  // namespace
