// The desktop host's sound: the PC speaker through the sound card. The device
// is open only while the speaker sounds and for a few seconds after, so that
// no audio thread wakes while the program waits in silence.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "host/common/SpeakerTone.h"

class DesktopAudio {
 public:
  ~DesktopAudio() { Close(); }

  // Readies the sound library (no device yet), once. No sound card is no
  // error: the program then runs silent. Called once the first frame is
  // shown, or by the first tone if that comes before.
  void Start();

  // The speaker's state changed: opens the device (or keeps it open) while
  // it sounds, and notes when it went silent. Called by the host's
  // SpeakerChanged.
  void Follow(bool Sounding, double Hz);

  // Closes the device once the speaker has been silent for IdleMs (its
  // tone's tail long played). Called whenever the host polls or waits.
  void CloseIfIdle();

  // Closes the device. Called at the end.
  void Close();

  // How long the device stays open after the speaker falls silent.
  static constexpr uint64_t IdleMs = 3000;

 private:
  void OpenDevice();
  static void Callback(void* User, Uint8* Stream, int Bytes);

  bool Started = false;  // Start has run
  bool Ready = false;    // the library's audio is up
  bool Failed = false;   // the device could not be opened: silent from then on
  SDL_AudioDeviceID Device = 0;
  uint64_t SilentSince = 0;               // SDL_GetTicks64 when the speaker went silent
  std::optional<SpeakerTone> Tone;        // used by the audio thread only while the device is open
  std::atomic<bool> ToneSounding{false};  // what the speaker does, for the audio thread
  std::atomic<double> ToneHz{0};
};
