// The script host: no window; keys come from a script, time is virtual and
// deterministic, and the screen is dumped as text, colours and PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/common/Options.h"
#include "host/script/KeyScript.h"
#include "host/script/SpeakerRecording.h"
#include "platform/Host.h"

class ScriptHost : public Host {
 public:
  // Script: the key script, read as the program takes its keys; Settings:
  // the dumps to write and the time of day at start; FieldsReport: the text
  // of --dump-fields, asked for at the end (the program's values are none of
  // the host's business).
  ScriptHost(std::unique_ptr<KeyScriptReader> Script, const Options& Settings,
             std::function<std::string()> FieldsReport);

  // Virtual time: each look at the clock after the first is one tick later
  // than the one before, as if the machine were slow; so a script's screens
  // and sounds do not depend on how fast this machine runs.
  HostMicroseconds Now() override;
  // Takes the script's next event while the keyboard buffer is empty: a
  // keystroke, a held key (for one polling pass), or the end of a pause.
  void PollInput() override;
  // Without a deadline (a read waiting for a key), sleeps through a pause.
  void WaitForInput(HostMicroseconds Deadline) override;
  // Keeps the picture shown, for the dumps at the end.
  void Present(const DisplayChanges& Changes) override;
  void SpeakerChanged() override;
  void ClipboardText(const uint8_t* Text, int Length) override;
  void ClipboardScreen() override;
  void Finish(int Status) override;

 private:
  // Writes every requested dump of State; false when one cannot be written,
  // each such file named on standard error.
  bool WriteDumps(const DisplayState& State);
  [[noreturn]] void EndWithDumps();

  // Takes the next event of the script into Event; false at its end. A
  // malformed one (a script that could not be checked before the run, such
  // as a pipe) ends the run with its message.
  bool NextEvent();

  std::unique_ptr<KeyScriptReader> Script;
  ScriptEvent Event{};
  bool HaveEvent = false;  // Event is the next one due
  bool Waiting = false;    // a <Wait N> is running
  uint64_t WaitUntil = 0;
  uint64_t StartTicks;
  uint64_t TickCount;   // wide enough for any number of day-long waits
  bool Looked = false;  // the clock was looked at
  const Options& Settings;
  std::function<std::string()> Fields;
  // The display as last presented: before a mode set, the last picture of
  // the old mode. The program's end gives back the text screen it started
  // from; the dumps show what the program last showed.
  std::unique_ptr<DisplayState> Shown;
  std::unique_ptr<SpeakerRecording> Recording;  // --audio
  bool LastSounding = false;
  double LastHz = 0;
  std::string Clipboard;  // what the copy keys put there last, for --clipboard
  bool Finished = false;
};

// The script host for Settings' key script, or null with a message in Error
// for a script that cannot be read, holds a bad token or would pass what one
// WAV file holds with --audio. A script that can be read twice is checked
// whole before the run; one that cannot (a pipe) is checked as it goes.
// FieldsReport as for the constructor. Called by main.
std::unique_ptr<ScriptHost> CreateScriptHost(const Options& Settings, std::function<std::string()> FieldsReport,
                                             std::string* Error);

// Whether the key script's waits alone, Ticks in all, would take a run past
// what one WAV file holds; false with a message in Error then. Called before
// anything is written, by CreateScriptHost with --audio.
bool ScriptFitsAudio(uint64_t Ticks, std::string* Error);
