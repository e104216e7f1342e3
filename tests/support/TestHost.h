// A host for tests that call the program's procedures directly: keys queued
// by the test, a clock that moves one tick at each look.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>

#include "platform/Host.h"
#include "platform/KeyboardBios.h"
#include "platform/Machine.h"
#include "platform/Timer.h"

class TestHost : public Host {
 public:
  std::deque<uint16_t> Keys;  // delivered one at a time, as the program polls
  uint16_t HeldShift = 0;     // reported by function 12h while set
  uint32_t TickCount = 0;     // the count the clock showed at the last look
  int SpeakerChanges = 0;
  int Pumps = 0;                 // polling passes so far
  std::function<void()> OnPump;  // called at the start of every poll, to look at the screen mid-wait

  HostMicroseconds Now() override { return TimerMicroseconds(++TickCount); }
  void PollInput() override {
    ++Pumps;
    if (OnPump) OnPump();
    KeyboardSetShiftState(HeldShift);
    if (KeyboardCount() == 0 && !Keys.empty()) {
      KeyboardPush(Keys.front());
      Keys.pop_front();
    }
  }
  void WaitForInput(HostMicroseconds Deadline) override {
    if (Deadline == NoDeadline && KeyboardCount() == 0)
      throw std::runtime_error("the program waits for a key the test did not give");
  }
  void Present(const DisplayChanges&) override {}
  void SpeakerChanged() override { ++SpeakerChanges; }
  void Finish(int) override {}

  // Sets the clock to Hour:Minute:Second and has the platform read it, as
  // the key wait does before the program shows the time.
  void SetTimeOfDay(int Hour, int Minute, int Second) {
    TickCount = static_cast<uint32_t>(std::ceil((Hour * 3600 + Minute * 60 + Second) * TickHz)) - 1;
    BiosTicks();
  }
};

// Installs a fresh TestHost and resets the platform to a VGA PC in mode 12h
// with the program's font loaded; the fixture most unit tests start from.
TestHost& UseTestHost(bool GraphicsScreen = true);
