#include "platform/Timer.h"

#include "platform/KeyboardBios.h"
#include "platform/Machine.h"
#include "platform/Pacing.h"

namespace {

constexpr uint64_t MicrosecondsPerTickNumerator = 65536ull * 1000000;  // a tick is this / PitClockHz us

uint64_t Count = 0;  // ticks at the last look at the host's clock
bool CountKnown = false;
bool ReadBefore = false;  // BiosTicks has read the count
uint64_t CountAtLastRead = 0;
uint32_t InputAtLastRead = 0;  // KeyboardInputSerial as that read began

void Look() {
  Count = TimerTicksAt(ActiveHost->Now());
  CountKnown = true;
}

}  // namespace

uint64_t TimerTicksAt(HostMicroseconds Time) { return Time * PitClockHz / MicrosecondsPerTickNumerator; }

HostMicroseconds TimerMicroseconds(uint64_t Ticks) {
  return (Ticks * MicrosecondsPerTickNumerator + PitClockHz - 1) / PitClockHz;
}

uint64_t TimerTicksOfTime(uint32_t Seconds) { return (uint64_t{Seconds} * PitClockHz + 65535) / 65536; }

uint16_t BiosTicks() {
  Look();
  // Input that ends a wait counts for the read after it too: the key wait
  // reads once more with the key in the buffer, and that read must not sleep.
  uint32_t Input = KeyboardInputSerial();
  if (ReadBefore && Count == CountAtLastRead && Input == InputAtLastRead) {
    do {
      PlatformPresent();
      ActiveHost->WaitForInput(TimerMicroseconds(Count + 1));
      PlatformPollInput();
      Look();
    } while (Count == CountAtLastRead && KeyboardInputSerial() == Input);
  }
  ReadBefore = true;
  CountAtLastRead = Count;
  InputAtLastRead = Input;
  // The low word runs on across midnight (the time of day wraps, in
  // TimerCount), so a pause timed across it lasts as long as any other.
  return static_cast<uint16_t>(Count);
}

uint32_t TimerCount() {
  if (!CountKnown) Look();
  return static_cast<uint32_t>(Count % TicksPerDay);
}

void TimerReset() { CountKnown = ReadBefore = false; }
