// The script host: no window; keys come from a script, time is virtual and
// deterministic, and the screen is dumped as text, colours and PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/KeyNames.h"
#include "host/common/Options.h"
#include "host/script/ScriptAudio.h"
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
  uint64_t Ticks() const { return TickCount; }

 private:
  // Writes every requested dump of State; false when one cannot be written.
  bool WriteDumps(const DisplayState& State);
  [[noreturn]] void EndWithDumps();
  void RaiseFault(int Code);

  std::vector<ScriptEvent> Events;
  size_t Next = 0;
  bool Waiting = false;  // a <Wait N> is running
  uint64_t WaitUntil = 0;
  uint64_t StartTicks;
  uint64_t TickCount;  // wide enough for any number of day-long waits
  const Options& Settings;
  std::unique_ptr<DisplayState> BeforeModeChange;  // the display as it stood before the last mode set
  std::unique_ptr<SpeakerRecording> Recording;     // --audio
  bool LastSounding = false;
  double LastHz = 0;
  std::string Clipboard;  // what the copy keys put there last, for --clipboard
  bool Finished = false;
};

// Whether the key script's waits alone would take a run past what one WAV
// file holds; false with a message in Error then. Called by main with
// --audio, before anything is written.
bool ScriptFitsAudio(const std::vector<ScriptEvent>& Events, std::string* Error);
