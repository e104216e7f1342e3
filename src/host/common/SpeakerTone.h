// The PC speaker's sound as the desktop host plays it and the script host
// records it: the square wave of timer channel 2, band-limited so that its
// high harmonics do not fold back as aliases, with short fades where the gate
// opens and closes so that the edges do not click. No audio library here: the
// desktop's audio callback and the WAV recording feed it.
#pragma once

#include <cstdint>
#include <vector>

// One speaker's tone generator, its state carried from buffer to buffer.
class SpeakerTone {
 public:
  // A generator for SampleRate samples a second, silent at first.
  explicit SpeakerTone(int SampleRate);

  // What the speaker does from the next sample on: sounding at Hz, or not.
  // The wave's phase runs on across changes, as the timer's count does.
  // Called by the desktop's audio callback before each Render, and by the
  // recording when the speaker changes.
  void Set(bool Sounding, double Hz);

  // Writes Count samples between -1 and 1. Called by the desktop's audio
  // callback and the recording.
  void Render(float* Samples, int Count);

  // True once the output has faded to silence after the gate closed (or
  // before it ever opened).
  bool Silent() const { return Level == 0 && !Gate; }

  // The level of the wave while it sounds (its edges ring a little past it).
  static constexpr float Amplitude = 0.25f;

  // How long a fade in or out lasts.
  static constexpr double FadeSeconds = 0.004;

  // Half the length of the band-limited step, in samples: the output runs
  // this much behind the timer (under a millisecond).
  static constexpr int StepHalfWidth = 32;

 private:
  // Adds the band-limited step's correction for a jump of Size that lies
  // Offset samples from the newest sample (-1 < Offset <= 0: since the one
  // before it).
  void AddStep(double Offset, double Size);

  double Rate;           // samples a second
  double Phase = 0;      // position in the period, 0..1; the wave is high in the first half
  double Increment = 0;  // period fraction per sample
  bool Gate = false;     // the speaker should sound
  double Level = 0;      // the fade's present level, 0..1
  double FadeStep;       // level change per sample
  // The band-limited unit step, by distance from the jump.
  std::vector<double> SmoothStep;
  // Samples of the naive wave plus their corrections, the newest at Newest;
  // the oldest is the one played next.
  std::vector<double> Pending;
  int Newest = 0;  // the slot of the newest sample in Pending
};
