// The speaker's tone as the desktop host plays it, without an audio device.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "host/common/SpeakerTone.h"
#include "platform/Speaker.h"
#include "platform/Timer.h"

namespace {

constexpr int Rate = 48000;

// Programs channel 2 as the error tone does: mode 3, the divisor low byte
// first, then the gate (or closes it).
void DriveSpeaker(uint16_t Divisor, bool On) {
  PortOut(TimerControlPort, 0xB6);
  PortOut(TimerDataPort2, static_cast<uint8_t>(Divisor));
  PortOut(TimerDataPort2, static_cast<uint8_t>(Divisor >> 8));
  uint8_t Gate = PortIn(SystemControlPort);
  PortOut(SystemControlPort, On ? Gate | 3 : Gate & ~3);
}

std::vector<float> Play(SpeakerTone& Tone, double Seconds) {
  std::vector<float> Samples(static_cast<size_t>(Seconds * Rate));
  Tone.Set(SpeakerSounding(), SpeakerFrequencyHz());
  // In pieces of an audio buffer, as the callback asks for them.
  for (size_t At = 0; At < Samples.size(); At += 512)
    Tone.Render(Samples.data() + At, static_cast<int>(std::min<size_t>(512, Samples.size() - At)));
  return Samples;
}

// The frequency from the rising zero crossings, placed between samples; a
// crossing counts only after the wave was well below zero, so that the
// ringing beside an edge does not add any.
double MeasuredHz(const std::vector<float>& Samples) {
  double First = -1, Last = -1;
  int Crossings = 0;
  bool Armed = false;
  for (size_t i = 1; i < Samples.size(); ++i) {
    if (Samples[i] < -SpeakerTone::Amplitude / 2) Armed = true;
    if (Armed && Samples[i - 1] < 0 && Samples[i] >= 0) {
      double At = static_cast<double>(i) - 1 + Samples[i - 1] / (Samples[i - 1] - Samples[i]);
      if (First < 0) First = At;
      Last = At;
      ++Crossings;
      Armed = false;
    }
  }
  return Crossings < 2 ? 0 : (Crossings - 1) * Rate / (Last - First);
}

// The amplitude of the component at Hz: a single-bin Fourier sum under a
// Hann window, so that strong neighbours do not leak into it.
double AmplitudeAt(const std::vector<float>& Samples, double Hz) {
  double Re = 0, Im = 0, Weights = 0;
  for (size_t i = 0; i < Samples.size(); ++i) {
    double Angle = 2 * std::numbers::pi * Hz * static_cast<double>(i) / Rate;
    double Weight = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / Samples.size());
    Re += Weight * Samples[i] * std::cos(Angle);
    Im += Weight * Samples[i] * std::sin(Angle);
    Weights += Weight;
  }
  return 2 * std::hypot(Re, Im) / Weights;
}

float Peak(const float* From, const float* To) {
  float Largest = 0;
  for (const float* Sample = From; Sample < To; ++Sample) Largest = std::max(Largest, std::fabs(*Sample));
  return Largest;
}

TEST(SpeakerTone, PlaysTheTimersFrequency) {
  struct Case {
    uint16_t Divisor;
    double Hz;
  };
  const Case Cases[] = {{1440, 828.6}, {2711, 440.1}, {0x1000, 291.3}, {200, 5965.9}, {0, 18.2}};
  for (const Case& Each : Cases) {
    DriveSpeaker(Each.Divisor, true);
    SpeakerTone Tone(Rate);
    std::vector<float> Samples = Play(Tone, 2.0);
    EXPECT_NEAR(MeasuredHz(Samples), Each.Hz, 0.1) << "divisor " << Each.Divisor;
    EXPECT_NEAR(Peak(Samples.data() + Rate, Samples.data() + 2 * Rate), SpeakerTone::Amplitude, 0.1);
  }
  DriveSpeaker(1440, false);
}

TEST(SpeakerTone, SilentWithTheGateClosed) {
  SpeakerTone Tone(Rate);
  DriveSpeaker(1440, false);
  std::vector<float> Before = Play(Tone, 0.5);
  EXPECT_EQ(Peak(Before.data(), Before.data() + Before.size()), 0.0f);
  EXPECT_TRUE(Tone.Silent());
  // Only one of the two gate bits: the timer runs but the speaker is off.
  PortOut(TimerControlPort, 0xB6);
  PortOut(SystemControlPort, (PortIn(SystemControlPort) & ~3) | 1);
  std::vector<float> HalfOpen = Play(Tone, 0.5);
  EXPECT_EQ(Peak(HalfOpen.data(), HalfOpen.data() + HalfOpen.size()), 0.0f);
  // Sounding, then closed again: silent within 20 ms, and stays so.
  DriveSpeaker(1440, true);
  Play(Tone, 0.2);
  EXPECT_FALSE(Tone.Silent());
  DriveSpeaker(1440, false);
  std::vector<float> After = Play(Tone, 0.5);
  EXPECT_EQ(Peak(After.data() + Rate / 50, After.data() + After.size()), 0.0f);
  EXPECT_TRUE(Tone.Silent());
}

// The tone reaches its level within 20 ms of the gate opening and leaves it
// as fast, without a jump at either edge; a change of divisor while it sounds
// keeps the wave's phase.
TEST(SpeakerTone, EdgesAreQuickAndSmooth) {
  SpeakerTone Tone(Rate);
  DriveSpeaker(1440, true);
  std::vector<float> Start = Play(Tone, 0.05);
  EXPECT_LT(std::fabs(Start[0]), 0.01f);
  EXPECT_LT(Peak(Start.data(), Start.data() + Rate / 2000), SpeakerTone::Amplitude / 4);
  EXPECT_GT(Peak(Start.data() + Rate / 100, Start.data() + Rate / 50), SpeakerTone::Amplitude * 0.9f);
  DriveSpeaker(1500, true);
  std::vector<float> Changed = Play(Tone, 0.05);
  // No step larger than the wave's own edges, which the band limit spreads
  // over a few samples.
  float Largest = std::fabs(Changed[0] - Start.back());
  for (size_t i = 1; i < Changed.size(); ++i) Largest = std::max(Largest, std::fabs(Changed[i] - Changed[i - 1]));
  EXPECT_LT(Largest, 1.6f * SpeakerTone::Amplitude);
  DriveSpeaker(1500, false);
  std::vector<float> Stop = Play(Tone, 0.05);
  EXPECT_LT(std::fabs(Stop[0] - Changed.back()), 1.6f * SpeakerTone::Amplitude);
  EXPECT_LT(Peak(Stop.data() + Rate / 200, Stop.data() + Stop.size()), SpeakerTone::Amplitude / 20);
}

// The odd harmonics are there; the ones above half the sample rate do not
// come back as aliases the way a naive square wave's do.
TEST(SpeakerTone, IsBandLimited) {
  SpeakerTone Tone(Rate);
  DriveSpeaker(1440, true);
  std::vector<float> Samples = Play(Tone, 1.0);
  Samples.erase(Samples.begin(), Samples.begin() + Rate / 10);
  double Hz = SpeakerFrequencyHz();
  double Fundamental = AmplitudeAt(Samples, Hz);
  EXPECT_NEAR(Fundamental, 4 / std::numbers::pi * SpeakerTone::Amplitude, 0.01);
  EXPECT_NEAR(AmplitudeAt(Samples, 3 * Hz) / Fundamental, 1.0 / 3, 0.02);
  EXPECT_LT(AmplitudeAt(Samples, 2 * Hz) / Fundamental, 0.001);
  // In a naive square wave the 31st harmonic (25.7 kHz) folds to 22.3 kHz
  // and the 57th (47.2 kHz) to 770 Hz, beside the tone, at 1/31 and 1/57 of
  // the fundamental.
  for (int Harmonic : {31, 57}) {
    double Alias = std::fabs(Rate - Harmonic * Hz);
    EXPECT_LT(AmplitudeAt(Samples, Alias) / Fundamental, 1.0 / Harmonic / 100) << "harmonic " << Harmonic;
  }
  DriveSpeaker(1440, false);
}

}  // namespace
