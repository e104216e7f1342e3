#include "host/common/SpeakerTone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int StepOversampling = 64;     // step table entries per sample
constexpr double CutoffFraction = 0.40;  // of the sample rate: 19.2 kHz at 48 kHz

}  // namespace

SpeakerTone::SpeakerTone(int SampleRate)
    : Rate(SampleRate), FadeStep(1.0 / (FadeSeconds * SampleRate)), Pending(2 * StepHalfWidth + 1, 0.0) {
  // The band-limited step: the running integral of a Blackman-windowed sinc
  // low-pass, less the ideal unit step. Jumps of the wave are drawn with it,
  // so the harmonics above the cutoff are gone instead of folded back.
  const int Half = StepHalfWidth * StepOversampling;
  std::vector<double> Impulse(2 * Half + 1);
  double Total = 0;
  for (int i = -Half; i <= Half; ++i) {
    double T = static_cast<double>(i) / StepOversampling;  // in samples
    double X = 2 * CutoffFraction * T;
    double Sinc = i == 0 ? 1 : std::sin(std::numbers::pi * X) / (std::numbers::pi * X);
    double W = 0.42 + 0.5 * std::cos(std::numbers::pi * i / Half) + 0.08 * std::cos(2 * std::numbers::pi * i / Half);
    Impulse[i + Half] = Sinc * W;
    Total += Impulse[i + Half];
  }
  SmoothStep.resize(2 * Half + 1);
  double Running = 0;
  for (int i = -Half; i <= Half; ++i) {
    // Trapezoidal integral up to this point, normalised to a unit step.
    Running += Impulse[i + Half] / 2;
    SmoothStep[i + Half] = Running / Total;
    Running += Impulse[i + Half] / 2;
  }
}

void SpeakerTone::Set(bool Sounding, double Hz) {
  // A tone at or above half the sample rate cannot be played; it is above
  // hearing anyway, so the speaker falls silent.
  Gate = Sounding && Hz > 0 && Hz < Rate / 2;
  if (Gate) Increment = Hz / Rate;
}

void SpeakerTone::AddStep(double Offset, double Size) {
  // Sample Newest + k lies k - Offset samples after the jump; the correction
  // reaches StepHalfWidth samples either side, the oldest of them the one
  // played next.
  const int Length = static_cast<int>(Pending.size());
  for (int k = -StepHalfWidth; k < StepHalfWidth; ++k) {
    double Distance = k - Offset;
    double Where = (Distance + StepHalfWidth) * StepOversampling;
    int Index = static_cast<int>(Where);
    double Blend = Where - Index;
    // The smooth step is interpolated, the ideal one exact: their difference
    // jumps at the jump itself.
    double Residual = SmoothStep[Index] * (1 - Blend) + SmoothStep[Index + 1] * Blend - (Distance >= 0 ? 1 : 0);
    Pending[(Newest + k + Length) % Length] += Size * Residual;
  }
}

void SpeakerTone::Render(float* Samples, int Count) {
  if (Silent()) {
    std::fill(Samples, Samples + Count, 0.0f);  // most of the time: nothing to hear
    return;
  }
  const int Length = static_cast<int>(Pending.size());
  for (int i = 0; i < Count; ++i) {
    if (Gate && Level < 1) Level = std::fmin(1.0, Level + FadeStep);
    if (!Gate && Level > 0) Level = std::fmax(0.0, Level - FadeStep);
    if (Level == 0) {
      Samples[i] = 0;  // the wave stands still while nothing is heard
      continue;
    }
    // Advance the wave one sample and draw the jumps it passed, each at its
    // place between the last sample and the new one (under half a period a
    // sample: at most one jump).
    double Next = Phase + Increment;
    Newest = (Newest + 1) % Length;
    if (Phase < 0.5 && Next >= 0.5) AddStep((0.5 - Phase) / Increment - 1, -2);
    if (Next >= 1) {
      AddStep((1 - Phase) / Increment - 1, 2);
      Next -= 1;
    }
    Phase = Next;
    // The new sample's slot holds the corrections made for it so far.
    Pending[Newest] += Phase < 0.5 ? 1 : -1;
    int Oldest = (Newest - StepHalfWidth + Length) % Length;
    double Value = Pending[Oldest];
    Pending[Oldest] = 0;
    // A raised-cosine fade: no corner where the tone starts or stops.
    double Fade = 0.5 - 0.5 * std::cos(std::numbers::pi * Level);
    Samples[i] = static_cast<float>(Amplitude * Fade * Value);
  }
}
