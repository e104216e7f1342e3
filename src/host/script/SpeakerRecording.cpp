/*
 * Renders the speaker's tone to samples as virtual time passes and appends them to the file.
 * Written and Tone go together: Tone describes the sound from sample Written on, so a change first
 * renders the old tone up to its moment and only then sets the new one. Finish renders the last
 * stretch and rewrites the header, whose sizes are known only then.
 */
#include "host/script/SpeakerRecording.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "host/common/Excerpt.h"
#include "platform/Host.h"

namespace {

constexpr int SampleRate = WavSampleRate;
constexpr double Amplitude = 8000;  // the wave's peak in the file, in 16-bit units

// Little-endian, as WAV needs: 44100 (0xAC44) is stored as 44 AC 00 00.
void Put32(uint8_t* At, uint32_t Value) {
  for (int i = 0; i < 4; ++i) At[i] = static_cast<uint8_t>(Value >> (8 * i));
}

// The 44-byte header of a mono 16-bit PCM file of Samples samples.
void MakeHeader(uint8_t* Header, uint64_t Samples) {
  // Fits in 32 bits because WriteUpTo stops at WavLimitSamples, which leaves room for the 36 added
  // below.
  uint32_t DataBytes = static_cast<uint32_t>(Samples * 2);
  std::memcpy(Header, "RIFF", 4);
  Put32(Header + 4, 36 + DataBytes);
  std::memcpy(Header + 8, "WAVEfmt ", 8);
  Put32(Header + 16, 16);
  const uint8_t Format[4] = {1, 0, 1, 0};  // PCM, mono
  std::memcpy(Header + 20, Format, 4);
  Put32(Header + 24, SampleRate);
  Put32(Header + 28, SampleRate * 2);
  const uint8_t Block[4] = {2, 0, 16, 0};  // 2 bytes a sample, 16 bits
  std::memcpy(Header + 32, Block, 4);
  std::memcpy(Header + 36, "data", 4);
  Put32(Header + 40, DataBytes);
}

}  // namespace

bool AudioFits(uint64_t Ticks) { return static_cast<double>(Ticks) / TickHz * SampleRate <= WavLimitSamples; }

SpeakerRecording::SpeakerRecording(std::string RecordingPath, uint64_t Start)
    : Path(std::move(RecordingPath)), StartTick(Start), Tone(SampleRate) {}

// Closes a recording that Finish did not; its header still tells of zero samples.
SpeakerRecording::~SpeakerRecording() {
  if (File) std::fclose(File);
}

void SpeakerRecording::Fail() {
  // A later failure, such as that of the close in Finish, leaves the first reason in place.
  if (!Failed) FailedErrno = errno;
  Failed = true;
}

uint64_t SpeakerRecording::SampleAt(uint64_t Tick) const {
  // Counted from the start each time, so rounding does not add up over many changes; a Tick before
  // StartTick would wrap round.
  return static_cast<uint64_t>((Tick - StartTick) / TickHz * SampleRate);
}

void SpeakerRecording::WriteUpTo(uint64_t Until) {
  // Also reached with Until 0, so a run without a sound still gets its file from Finish.
  if (!File && !Failed) {
    File = std::fopen(Path.c_str(), "wb");
    uint8_t Header[44];
    MakeHeader(Header, 0);  // completed by Finish
    if (!File || std::fwrite(Header, 1, sizeof Header, File) != sizeof Header) Fail();
  }
  if (Until > WavLimitSamples) {
    Until = WavLimitSamples;
    Cut = true;
  }
  constexpr size_t ChunkSamples = 4096;
  float Wave[ChunkSamples];
  uint8_t Buffer[ChunkSamples * 2];  // little-endian samples, as the file holds them
  while (!Failed && Written < Until) {
    // 10000 samples due go out as 4096, 4096 and 1808.
    size_t Count = Until - Written < ChunkSamples ? static_cast<size_t>(Until - Written) : ChunkSamples;
    Tone.Render(Wave, static_cast<int>(Count));
    for (size_t i = 0; i < Count; ++i) {
      auto Sample = static_cast<int16_t>(std::lround(Wave[i] / SpeakerTone::Amplitude * Amplitude));
      Buffer[2 * i] = static_cast<uint8_t>(Sample);
      Buffer[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(Sample) >> 8);
    }
    if (std::fwrite(Buffer, 2, Count, File) != Count) Fail();
    Written += Count;
  }
}

void SpeakerRecording::Change(uint64_t At, bool Sounding, double Hz) {
  WriteUpTo(SampleAt(At));
  Tone.Set(Sounding, Hz);
}

bool SpeakerRecording::Finish(uint64_t EndTick, std::string* Error) {
  WriteUpTo(SampleAt(EndTick));
  std::string Named = Excerpt(Path);
  if (!Failed) {
    uint8_t Header[44];
    MakeHeader(Header, Written);
    // A file that cannot seek back (a pipe) keeps the header it began with.
    if (std::fseek(File, 0, SEEK_SET) == 0 && std::fwrite(Header, 1, sizeof Header, File) != sizeof Header) Fail();
  }
  // Buffered samples may fail only here; clearing File afterwards keeps the destructor from
  // closing it twice.
  if (File && std::fclose(File) != 0) Fail();
  File = nullptr;
  if (Failed) {
    *Error = "cannot write " + Named + ": " + std::strerror(FailedErrno);
    return false;
  }
  if (Cut) {
    *Error = "the recording in " + Named + " ends after " + std::to_string(WavLimitSamples / SampleRate) +
             " seconds of the run, the most a WAV file holds";
    return false;
  }
  return true;
}
