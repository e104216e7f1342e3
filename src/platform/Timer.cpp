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
uint16_t IdleTicks = 1;        // ticks after the last read before the caller's next pass acts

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
  uint64_t Due = CountAtLastRead + IdleTicks;
  IdleTicks = 1;
  if (ReadBefore && Count == CountAtLastRead && Input == InputAtLastRead) {
    do {
      PlatformPresent();
      // To the next tick, or past it to the one the caller named (Due is
      // never before the next tick, as the count has not moved); the read
      // still returns at the first tick it finds after waking.
      ActiveHost->WaitForInput(TimerMicroseconds(Due));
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

void TimerIdleFor(uint16_t Ticks) { IdleTicks = Ticks > 0 ? Ticks : 1; }

uint32_t TimerCount() {
  if (!CountKnown) Look();
  return static_cast<uint32_t>(Count % TicksPerDay);
}

void TimerReset() {
  CountKnown = ReadBefore = false;
  IdleTicks = 1;
}
