#include "host/desktop/DesktopAudio.h"

#include "host/desktop/StartLibraries.h"

namespace {

constexpr int AudioRate = 48000;
constexpr int AudioBufferSamples = 512;  // about 11 ms: the tone follows the gate well within 20 ms

}  // namespace

void DesktopAudio::Start() {
  if (Started) return;
  Started = true;
  Ready = StartLibraries([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) == 0;
}

void DesktopAudio::Follow(bool Sounding, double Hz) {
  ToneHz.store(Hz, std::memory_order_relaxed);
  ToneSounding.store(Sounding, std::memory_order_relaxed);
  if (Sounding) {
    SilentSince = 0;
    if (!Device) OpenDevice();
  } else if (!SilentSince) {
    SilentSince = SDL_GetTicks64();
  }
}

void DesktopAudio::CloseIfIdle() {
  if (Device && SilentSince && SDL_GetTicks64() - SilentSince >= IdleMs) Close();
}

void DesktopAudio::OpenDevice() {
  Start();  // a tone before the first frame
  if (!Ready || Failed) return;
  SDL_AudioSpec Wanted = {}, Got = {};
  Wanted.freq = AudioRate;
  Wanted.format = AUDIO_F32SYS;
  Wanted.channels = 1;
  Wanted.samples = AudioBufferSamples;
  Wanted.callback = Callback;
  Wanted.userdata = this;
  Tone.emplace(AudioRate);  // a fresh generator: the device starts from silence
  Device =
      StartLibraries([&] { return SDL_OpenAudioDevice(nullptr, 0, &Wanted, &Got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE); });
  if (!Device) {
    Failed = true;  // no sound card: silent, and not asked again at every tone
    return;
  }
  if (int Rate = Got.freq; Rate != AudioRate) Tone = SpeakerTone(Rate);  // the device is still paused
  SDL_PauseAudioDevice(Device, 0);
}

void DesktopAudio::Callback(void* User, Uint8* Stream, int Bytes) {
  auto* Self = static_cast<DesktopAudio*>(User);
  Self->Tone->Set(Self->ToneSounding.load(std::memory_order_relaxed), Self->ToneHz.load(std::memory_order_relaxed));
  Self->Tone->Render(reinterpret_cast<float*>(Stream), Bytes / static_cast<int>(sizeof(float)));
}

void DesktopAudio::Close() {
  if (Device) SDL_CloseAudioDevice(Device);  // the audio thread ends here
  Device = 0;
  SilentSince = 0;
}
