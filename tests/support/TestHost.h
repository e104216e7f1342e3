// A host for tests that call the program's procedures directly: keys queued
// by the test, a tick counter that moves one tick a read, a fixed clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>

#include "platform/Host.h"
#include "platform/KeyboardBios.h"
#include "platform/Machine.h"

class TestHost : public Host {
 public:
  std::deque<uint16_t> Keys;   // delivered one at a time, as the program polls
  uint16_t HeldShift = 0;      // reported by function 12h while set
  uint32_t TickCount = 0;
  HostTimeOfDay Clock = {12, 0, 0, 0};
  int SpeakerChanges = 0;
  int Pumps = 0;                        // polling passes so far
  std::function<void()> OnPump;         // called at the start of every pump, to look at the screen mid-wait

  void Pump(bool Block) override {
    ++Pumps;
    if (OnPump) OnPump();
    KeyboardSetShiftState(HeldShift);
    if (KeyboardCount() == 0 && !Keys.empty()) {
      KeyboardPush(Keys.front());
      Keys.pop_front();
    }
    if (Block && KeyboardCount() == 0) throw std::runtime_error("the program waits for a key the test did not give");
  }
  uint32_t ReadTicks() override { return ++TickCount; }
  HostTimeOfDay TimeOfDay() override { return Clock; }
  void SpeakerChanged() override { ++SpeakerChanges; }
  void Finish(int) override {}
};

// Installs a fresh TestHost and resets the platform to a VGA PC in mode 12h
// with the program's font loaded; the fixture most unit tests start from.
TestHost& UseTestHost(bool GraphicsScreen = true);
