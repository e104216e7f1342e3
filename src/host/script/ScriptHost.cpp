#include "host/script/ScriptHost.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/ClipboardText.h"
#include "host/common/Excerpt.h"
#include "host/common/ScreenCells.h"
#include "host/script/Png.h"
#include "platform/Host.h"

namespace {

bool WriteTextFile(const std::string& Path, const std::string& Text, std::string* Error) {
  bool Ok;
  if (Path == "-") {
    Ok = std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size();
    Ok = std::fflush(stdout) == 0 && Ok;
  } else {
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    Ok = File && std::fwrite(Text.data(), 1, Text.size(), File) == Text.size();
    if (File && std::fclose(File) != 0) Ok = false;
  }
  if (!Ok)
    *Error = "cannot write " + (Path == "-" ? std::string("to standard output") : Excerpt(Path)) + ": " +
             std::strerror(errno);
  return Ok;
}

}  // namespace

ScriptHost::ScriptHost(std::unique_ptr<KeyScriptReader> KeyScript, const Options& HostSettings,
                       std::function<std::string()> FieldsReport)
    : Script(std::move(KeyScript)), Settings(HostSettings), Fields(std::move(FieldsReport)) {
  StartTicks = TimerTicksOfTime(static_cast<uint32_t>(HostSettings.StartSeconds));
  TickCount = StartTicks;
  if (!Settings.AudioFile.empty()) Recording = std::make_unique<SpeakerRecording>(Settings.AudioFile, StartTicks);
}

bool ScriptHost::NextEvent() {
  if (HaveEvent) return true;
  std::string Error;
  switch (Script->Next(&Event, &Error)) {
    case KeyScriptReader::Got:
      return HaveEvent = true;
    case KeyScriptReader::End:
      return false;
    case KeyScriptReader::Malformed:
      break;
  }
  std::fprintf(stderr, "meridox: %s\n", Error.c_str());
  std::exit(2);
}

void ScriptHost::PollInput() {
  KeyboardSetShiftState(0);  // a held key lasts one polling pass
  if (KeyboardCount() > 0) return;
  while (NextEvent()) {
    switch (Event.Type) {
      case ScriptEvent::Wait:
        if (!Waiting) {
          Waiting = true;
          WaitUntil = TickCount + Event.Ticks;
        }
        if (TickCount < WaitUntil) return;
        Waiting = false;
        HaveEvent = false;
        continue;
      case ScriptEvent::Hold:
        KeyboardSetShiftState(Event.Shift);
        HaveEvent = false;
        return;
      case ScriptEvent::Fault:
        HaveEvent = false;
        PlatformRequestFault(Event.FaultCode);
        return;
      case ScriptEvent::Press:
        KeyboardPush(Event.Key);
        HaveEvent = false;
        return;
    }
  }
  EndWithDumps();
}

void ScriptHost::WaitForInput(HostMicroseconds Deadline) {
  // A blocking read sleeps through the pause; a tick read never waits here,
  // since the count moves at every look.
  if (Deadline == NoDeadline && Waiting && TickCount < WaitUntil) TickCount = WaitUntil;
}

HostMicroseconds ScriptHost::Now() {
  if (Looked) ++TickCount;
  Looked = true;
  return TimerMicroseconds(TickCount);
}

void ScriptHost::SpeakerChanged() {
  bool Sounding = SpeakerSounding();
  double Hz = SpeakerFrequencyHz();
  if (LastSounding == Sounding && (!Sounding || LastHz == Hz)) return;
  LastSounding = Sounding;
  LastHz = Hz;
  if (Recording) Recording->Change(TickCount, Sounding, Hz);
}

void ScriptHost::Present(const DisplayChanges&) {
  if (!Shown) Shown = std::make_unique<DisplayState>();
  *Shown = Display;
}

void ScriptHost::ClipboardText(const uint8_t* Text, int Length) { Clipboard = ClipboardUtf8(Text, Length); }

void ScriptHost::ClipboardScreen() { Clipboard = ClipboardScreenText(Display); }

bool ScriptHost::WriteDumps(const DisplayState& State) {
  std::string Error;
  bool Ok = true;
  // Each file that cannot be written is named, and the others are still written.
  auto Written = [&](bool Done) {
    if (!Done) std::fprintf(stderr, "meridox: %s\n", Error.c_str());
    Ok = Ok && Done;
  };
  if (!Settings.ScreenTextFile.empty()) Written(WriteTextFile(Settings.ScreenTextFile, ScreenText(State), &Error));
  if (!Settings.ScreenAttrsFile.empty())
    Written(WriteTextFile(Settings.ScreenAttrsFile, ScreenAttributes(State), &Error));
  if (!Settings.ScreenshotFile.empty()) {
    int Width, Height;
    DisplayPictureSize(State, &Width, &Height);
    std::vector<uint32_t> Pixels(static_cast<size_t>(Width) * Height);
    DisplayRender(State, Pixels.data());
    Written(WritePng(Settings.ScreenshotFile, Pixels.data(), Width, Height, &Error));
  }
  if (Recording) Written(Recording->Finish(TickCount, &Error));
  if (!Settings.ClipboardFile.empty()) Written(WriteTextFile(Settings.ClipboardFile, Clipboard, &Error));
  if (!Settings.FieldsFile.empty())
    Written(WriteTextFile(Settings.FieldsFile, Fields ? Fields() : std::string(), &Error));
  return Ok;
}

void ScriptHost::EndWithDumps() {
  Finished = true;
  bool Ok = WriteDumps(Display);
  std::exit(Ok ? 0 : 1);
}

void ScriptHost::Finish(int Status) {
  (void)Status;
  if (Finished) return;
  Finished = true;
  // A dump that could not be written fails the run, however the program ended.
  if (!WriteDumps(Shown ? *Shown : Display)) std::exit(1);
}

bool ScriptFitsAudio(uint64_t Ticks, std::string* Error) {
  if (AudioFits(Ticks)) return true;
  *Error = "the key script waits " + std::to_string(Ticks) + " ticks, longer than one WAV file can hold (about " +
           std::to_string(WavLimitSamples / WavSampleRate / 3600) + " hours) for --audio";
  return false;
}

std::unique_ptr<ScriptHost> CreateScriptHost(const Options& Settings, std::function<std::string()> FieldsReport,
                                             std::string* Error) {
  auto Script = std::make_unique<KeyScriptReader>(Settings.Keys);
  if (!Settings.KeysFile.empty() && !Script->Open(Settings.KeysFile, Error)) return nullptr;
  // A script that can be read twice is checked whole before the run, so that
  // a bad token fails it before the first key; one from a pipe is checked as
  // it is read.
  if (Script->Rereadable()) {
    uint64_t WaitTicks = 0;
    if (!CheckKeyScript(*Script, &WaitTicks, Error)) return nullptr;
    if (!Settings.AudioFile.empty() && !ScriptFitsAudio(WaitTicks, Error)) return nullptr;
    if (!Script->Rewind(Error)) return nullptr;
  }
  // A file written past the process's file-size limit (a dump, the
  // screenshot, the recording, the clipboard file) fails with its message, as
  // on a full disk, rather than the run ending with SIGXFSZ half-way.
  signal(SIGXFSZ, SIG_IGN);
  return std::make_unique<ScriptHost>(std::move(Script), Settings, std::move(FieldsReport));
}
