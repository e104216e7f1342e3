// What the speaker plays during a script host run, written to a mono 16-bit
// WAV file as the run goes: the memory it takes does not grow with the run.
// The wave is the one the desktop host plays (SpeakerTone): band-limited,
// with its short fades, so the file sounds as the window does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/common/SpeakerTone.h"

constexpr int WavSampleRate = 44100;

// The most samples a WAV file holds: its size fields count bytes in 32 bits.
constexpr uint64_t WavLimitSamples = (0xFFFFFFFFull - 36) / 2;

// Whether Ticks of virtual time fit into one WAV file. Called by CreateScriptHost before
// a run, with the ticks that the key script's waits alone take.
bool AudioFits(uint64_t Ticks);

class SpeakerRecording {
 public:
  // Records into Path from tick StartTick on; the file is created with the
  // first change or at the end.
  SpeakerRecording(std::string Path, uint64_t StartTick);
  ~SpeakerRecording();

  // From tick At on the speaker sounds at Hz (or is silent): what it played
  // before is written. Called by the script host when the speaker changes.
  void Change(uint64_t At, bool Sounding, double Hz);

  // Writes the rest up to tick EndTick and completes the header. False with a
  // message in Error when the file cannot be written, or when the run passed
  // what one WAV file holds and the recording ended there.
  bool Finish(uint64_t EndTick, std::string* Error);

 private:
  // Writes samples up to (not including) sample Until as Tone now plays.
  void WriteUpTo(uint64_t Until);
  uint64_t SampleAt(uint64_t Tick) const;
  void Fail();  // notes the first failure, with its errno

  std::string Path;
  uint64_t StartTick;
  std::FILE* File = nullptr;
  bool Failed = false;   // the file could not be created or written
  int FailedErrno = 0;   // why
  bool Cut = false;      // the run went on past WavLimitSamples
  uint64_t Written = 0;  // samples written so far
  SpeakerTone Tone;      // what the speaker plays from sample Written on
};
