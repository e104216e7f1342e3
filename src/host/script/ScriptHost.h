// The script host: no window; keys come from a script, time is virtual and
// deterministic, and the screen is dumped as text, colours and PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/KeyNames.h"
#include "host/common/Options.h"
#include "platform/Display.h"
#include "platform/Host.h"

class ScriptHost : public Host {
 public:
  // Events: the parsed key script. StartSeconds: the time of day at start.
  ScriptHost(std::vector<ScriptEvent> Events, const Options& Settings);

  void Pump(bool Block) override;
  uint32_t ReadTicks() override;
  HostTimeOfDay TimeOfDay() override;
  void SpeakerChanged() override;
  void VideoModeChanging() override;
  void ClipboardText(const uint8_t* Text, int Length) override;
  void ClipboardScreen() override;
  void Finish(int Status) override;

  // Ticks read so far plus the start: the virtual clock.
  uint32_t Ticks() const { return TickCount; }

  // One change of the speaker: from tick At on it sounds (or not) at Hz.
  struct SpeakerEvent {
    uint32_t At;
    bool Sounding;
    double Hz;
  };
  const std::vector<SpeakerEvent>& SpeakerEvents() const { return Speaker; }

 private:
  // Writes every requested dump of State; false when one cannot be written.
  bool WriteDumps(const DisplayState& State);
  [[noreturn]] void EndWithDumps();
  void RaiseFault(int Code);

  std::vector<ScriptEvent> Events;
  size_t Next = 0;
  bool Waiting = false;        // a <Wait N> is running
  uint32_t WaitUntil = 0;
  uint32_t StartTicks;
  uint32_t TickCount;
  const Options& Settings;
  std::unique_ptr<DisplayState> BeforeModeChange;  // the display as it stood before the last mode set
  std::vector<SpeakerEvent> Speaker;
  std::string Clipboard;  // what the copy keys put there last, for --clipboard
  bool Finished = false;
};

// Writes what the speaker played, from tick 0 to EndTick of the run, as a mono
// 16-bit WAV file. Used by the script host's --audio.
bool WriteSpeakerWav(const std::string& Path, const std::vector<ScriptHost::SpeakerEvent>& Events, uint32_t StartTick,
                     uint32_t EndTick, std::string* Error);
