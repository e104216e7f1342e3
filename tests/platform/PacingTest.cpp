// When the platform lets the host sleep: the tick read's rule, with a host
// whose clock moves only when it is asked to wait.
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "console/Keyboard.h"
#include "console/TextOutput.h"
#include "engine/EntryReader.h"
#include "platform/Display.h"
#include "platform/Host.h"
#include "platform/KeyboardBios.h"
#include "platform/Machine.h"
#include "platform/Timer.h"
#include "platform/VideoBios.h"

namespace {

// A fake clock: time passes only in WaitForInput, up to the deadline or to
// the next key typed, whichever comes first.
class SleepingHost : public Host {
 public:
  HostMicroseconds Time = TimerMicroseconds(1000);
  std::deque<std::pair<HostMicroseconds, uint16_t>> Typed;  // keys by the time they come
  int Waits = 0, Polls = 0, Presents = 0;
  std::vector<uint64_t> DeadlineTicks;  // each wait's deadline, as a tick count

  HostMicroseconds Now() override { return Time; }
  void PollInput() override {
    ++Polls;
    while (!Typed.empty() && Typed.front().first <= Time) {
      KeyboardPush(Typed.front().second);
      Typed.pop_front();
    }
  }
  void WaitForInput(HostMicroseconds Deadline) override {
    ++Waits;
    if (Deadline != NoDeadline) DeadlineTicks.push_back(TimerTicksAt(Deadline));
    if (!Typed.empty() && Typed.front().first < Deadline) Deadline = Typed.front().first;
    ASSERT_NE(Deadline, NoDeadline) << "a wait for ever with nothing to come";
    if (Deadline > Time) Time = Deadline;
  }
  void Present(const DisplayChanges&) override { ++Presents; }
  void Finish(int) override {}

  uint64_t Ticks() const { return TimerTicksAt(Time); }
  void TypeAfterTicks(double Ticks, uint16_t Key) {
    Typed.push_back({Time + static_cast<HostMicroseconds>(Ticks * 1e6 / TickHz), Key});
  }
};

class PacingTest : public ::testing::Test {
 protected:
  SleepingHost Sleeper;
  Host* Saved = nullptr;
  void SetUp() override {
    Saved = ActiveHost;
    ActiveHost = &Sleeper;
    Machine = MachineSettings{};
    PlatformReset();
    BiosSetMode(GraphicsMode);
    LoadPrivateFont();
  }
  void TearDown() override { ActiveHost = Saved; }
};

TEST_F(PacingTest, ReadsWithNothingNewSleepOneTickEach) {
  int Presents = Sleeper.Presents;
  uint16_t First = BiosTicks();
  EXPECT_EQ(Sleeper.Waits, 0) << "the first read does not sleep";
  for (int Read = 1; Read <= 5; ++Read) {
    EXPECT_EQ(BiosTicks(), static_cast<uint16_t>(First + Read));
    EXPECT_EQ(Sleeper.Waits, Read);
  }
  EXPECT_EQ(Sleeper.Presents, Presents + 1) << "what changed is shown before the first sleep, once";
}

TEST_F(PacingTest, TheKeyWaitSleepsFromOnePhaseOfTheCursorToTheNextUntilTheKey) {
  uint64_t Start = Sleeper.Ticks();
  ASSERT_EQ(Start % 3, 1u) << "the fixture starts a tick into a phase";
  Sleeper.TypeAfterTicks(7.5, 0x1C0D);
  WaitForKey(10, 5);
  // Asleep to the next turn of the phase (two ticks, then three), and the
  // sleep that the key ended; not one more: the key wait's last read, with
  // the key in the buffer, returned at once.
  EXPECT_EQ(Sleeper.DeadlineTicks, (std::vector<uint64_t>{Start + 2, Start + 5, Start + 8}));
  EXPECT_EQ(Sleeper.Ticks(), Start + 7) << "no time passed after the key";
  EXPECT_EQ(KeyboardCount(), 1);
  EXPECT_EQ(GetKey(), 0x0D);
  Sleeper.TypeAfterTicks(0, 0x011B);
  int Before = Sleeper.Waits;
  WaitForKey(10, 5);
  EXPECT_EQ(Sleeper.Waits, Before) << "a key typed ahead is taken without a sleep";
}

TEST_F(PacingTest, TheLowWordsWrapTurnsThePhase) {
  // 65535 div 3 is odd, 0 div 3 even: the phase turns at the wrap, a tick
  // after 65535, not at 65537 where 65535 + 2 would put it.
  Sleeper.Time = TimerMicroseconds(3 * 65536 - 1);
  uint64_t Start = Sleeper.Ticks();
  Sleeper.TypeAfterTicks(4.5, 0x1C0D);
  WaitForKey(10, 5);
  EXPECT_EQ(Sleeper.DeadlineTicks, (std::vector<uint64_t>{Start + 1, Start + 4, Start + 7}));
}

TEST_F(PacingTest, ThePauseOfTheErrorToneSleepsFifteenTimes) {
  BeepEnabled = false;
  LastTick = BiosTicks();
  uint64_t Start = Sleeper.Ticks();
  ErrorBeep();
  EXPECT_EQ(Sleeper.Ticks() - Start, 15u);
  EXPECT_EQ(Sleeper.Waits, 15);
  BeepEnabled = true;
}

TEST_F(PacingTest, KeysTypedDuringThePauseNeitherShortenItNorMakeItSpin) {
  BeepEnabled = false;
  LastTick = BiosTicks();
  uint64_t Start = Sleeper.Ticks();
  for (double At : {2.5, 2.6, 7.2, 11.9}) Sleeper.TypeAfterTicks(At, 0x0231);
  ErrorBeep();
  EXPECT_EQ(Sleeper.Ticks() - Start, 15u);
  EXPECT_EQ(KeyboardCount(), 4) << "the keys wait in the buffer";
  // A key ends one sleep early; each sleep after it lasts to the next tick.
  EXPECT_LE(Sleeper.Waits, 15 + 4);
  EXPECT_LE(Sleeper.Polls, 15 + 4);
  BeepEnabled = true;
}

TEST_F(PacingTest, AReadForAKeyWaitsWithoutADeadlineOnlyWhenTheBufferIsEmpty) {
  KeyboardPush(0x1E61);
  EXPECT_EQ(BiosReadKey(), 0x1E61);
  EXPECT_EQ(Sleeper.Waits, 0);
  Sleeper.TypeAfterTicks(40, 0x3062);
  EXPECT_EQ(BiosReadKey(), 0x3062);
  EXPECT_EQ(Sleeper.Waits, 1);
}

}  // namespace
