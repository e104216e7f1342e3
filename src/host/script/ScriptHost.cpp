#include "host/script/ScriptHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/ClipboardText.h"
#include "host/common/ScreenCells.h"
#include "host/script/Png.h"
#include "platform/Host.h"

namespace {

bool WriteTextFile(const std::string& Path, const std::string& Text, std::string* Error) {
  if (Path == "-") {
    std::fwrite(Text.data(), 1, Text.size(), stdout);
    return std::fflush(stdout) == 0;
  }
  std::FILE* File = std::fopen(Path.c_str(), "wb");
  bool Ok = File && std::fwrite(Text.data(), 1, Text.size(), File) == Text.size();
  if (File && std::fclose(File) != 0) Ok = false;
  if (!Ok) *Error = "cannot write " + Path;
  return Ok;
}

}  // namespace

ScriptHost::ScriptHost(std::vector<ScriptEvent> ScriptEvents, const Options& HostSettings,
                       std::function<std::string()> FieldsReport)
    : Events(std::move(ScriptEvents)), Settings(HostSettings), Fields(std::move(FieldsReport)) {
  // The tick count since midnight that the start time stands for, rounded up
  // so that the clock reads the start time itself.
  StartTicks = static_cast<uint32_t>(std::ceil(HostSettings.StartSeconds * TickHz));
  TickCount = StartTicks;
}

void ScriptHost::PollInput() {
  KeyboardSetShiftState(0);  // a held key lasts one polling pass
  if (KeyboardCount() > 0) return;
  while (Next < Events.size()) {
    const ScriptEvent& Event = Events[Next];
    switch (Event.Type) {
      case ScriptEvent::Wait:
        if (!Waiting) {
          Waiting = true;
          WaitUntil = TickCount + Event.Ticks;
        }
        if (TickCount < WaitUntil) return;
        Waiting = false;
        ++Next;
        continue;
      case ScriptEvent::Hold:
        KeyboardSetShiftState(Event.Shift);
        ++Next;
        return;
      case ScriptEvent::Fault:
        ++Next;
        RaiseFault(Event.FaultCode);
        return;
      case ScriptEvent::Press:
        KeyboardPush(Event.Key);
        ++Next;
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

void ScriptHost::RaiseFault(int Code) {
  // A real fault of the coprocessor, with the program's traps in force.
  volatile long double Zero = 0, One = 1, Huge = 1e4000L;
  volatile long double Result;
  if (Code == 200) Result = One / Zero;
  else if (Code == 205) Result = Huge * Huge;
  else Result = Zero / Zero;
  volatile long double Use = Result * One;  // the pending fault is reported at the next x87 instruction
  (void)Use;
}

HostMicroseconds ScriptHost::Now() {
  if (Looked) ++TickCount;
  Looked = true;
  return TimerMicroseconds(TickCount);
}

void ScriptHost::SpeakerChanged() {
  bool Sounding = SpeakerSounding();
  double Hz = SpeakerFrequencyHz();
  if (!Speaker.empty() && Speaker.back().Sounding == Sounding && (!Sounding || Speaker.back().Hz == Hz)) return;
  Speaker.push_back({TickCount, Sounding, Hz});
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
  if (!Settings.ScreenTextFile.empty()) Ok = WriteTextFile(Settings.ScreenTextFile, ScreenText(State), &Error) && Ok;
  if (!Settings.ScreenAttrsFile.empty())
    Ok = WriteTextFile(Settings.ScreenAttrsFile, ScreenAttributes(State), &Error) && Ok;
  if (!Settings.ScreenshotFile.empty()) {
    int Width, Height;
    DisplayPictureSize(State, &Width, &Height);
    std::vector<uint32_t> Pixels(static_cast<size_t>(Width) * Height);
    DisplayRender(State, Pixels.data());
    Ok = WritePng(Settings.ScreenshotFile, Pixels.data(), Width, Height, &Error) && Ok;
  }
  if (!Settings.AudioFile.empty()) Ok = WriteSpeakerWav(Settings.AudioFile, Speaker, StartTicks, TickCount, &Error) && Ok;
  if (!Settings.FieldsFile.empty())
    Ok = WriteTextFile(Settings.FieldsFile, Fields ? Fields() : std::string(), &Error) && Ok;
  if (!Settings.ClipboardFile.empty()) Ok = WriteTextFile(Settings.ClipboardFile, Clipboard, &Error) && Ok;
  if (!Ok) std::fprintf(stderr, "meridox: %s\n", Error.c_str());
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
  WriteDumps(Shown ? *Shown : Display);
}

bool WriteSpeakerWav(const std::string& Path, const std::vector<ScriptHost::SpeakerEvent>& Events, uint32_t StartTick,
                     uint32_t EndTick, std::string* Error) {
  constexpr int SampleRate = 44100;
  constexpr double Amplitude = 8000;
  double Seconds = (EndTick - StartTick) / TickHz;
  size_t Samples = static_cast<size_t>(Seconds * SampleRate);
  std::vector<int16_t> Wave(Samples, 0);
  for (size_t i = 0; i < Events.size(); ++i) {
    if (!Events[i].Sounding) continue;
    double From = (Events[i].At - StartTick) / TickHz;
    double To = i + 1 < Events.size() ? (Events[i + 1].At - StartTick) / TickHz : Seconds;
    for (size_t n = static_cast<size_t>(From * SampleRate); n < Samples && n < To * SampleRate; ++n) {
      double Phase = std::fmod(n * Events[i].Hz / SampleRate, 1.0);
      Wave[n] = static_cast<int16_t>(Phase < 0.5 ? Amplitude : -Amplitude);
    }
  }
  std::FILE* File = std::fopen(Path.c_str(), "wb");
  if (!File) {
    *Error = "cannot create " + Path;
    return false;
  }
  auto Put32 = [File](uint32_t V) { uint8_t B[4] = {uint8_t(V), uint8_t(V >> 8), uint8_t(V >> 16), uint8_t(V >> 24)}; std::fwrite(B, 1, 4, File); };
  auto Put16 = [File](uint16_t V) { uint8_t B[2] = {uint8_t(V), uint8_t(V >> 8)}; std::fwrite(B, 1, 2, File); };
  uint32_t DataBytes = static_cast<uint32_t>(Samples * 2);
  std::fwrite("RIFF", 1, 4, File);
  Put32(36 + DataBytes);
  std::fwrite("WAVEfmt ", 1, 8, File);
  Put32(16);
  Put16(1);  // PCM
  Put16(1);  // mono
  Put32(SampleRate);
  Put32(SampleRate * 2);
  Put16(2);
  Put16(16);
  std::fwrite("data", 1, 4, File);
  Put32(DataBytes);
  for (int16_t Sample : Wave) Put16(static_cast<uint16_t>(Sample));
  bool Ok = !std::ferror(File);
  if (std::fclose(File) != 0) Ok = false;
  if (!Ok) *Error = "cannot write " + Path;
  return Ok;
}
