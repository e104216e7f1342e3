// Reading an entry back from the screen: the number conversion, unit letters,
// commas, the bounds from the limits text, rejection and the error tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/Cpu.h"
#include "platform/Display.h"
#include "platform/Speaker.h"
#include "platform/Timer.h"

namespace {

struct Conversion {
  int Status;
  Extended Value;
};

Conversion Convert(const std::string& Text) {
  Conversion Result;
  Result.Status =
      ConvertNumber(reinterpret_cast<const uint8_t*>(Text.data()), static_cast<int>(Text.size()), &Result.Value);
  return Result;
}

struct ConversionCase {
  const char* Text;
  int Status;
  Extended Value;
};

const ConversionCase ConversionCases[] = {
    {"5", 0, 5},
    {"  -2.5", 0, -2.5},
    {"+3", 0, 3},
    {" 7", 0, 7},  // a blank may stand for the sign
    // Correctly rounded to the nearest extended value, which no double holds.
    {" 1E-15", 0, Extended::FromBits(0x901D7CF73AB0ACD9u, -113)},
    {"0.1", 0, Extended::FromBits(0xCCCCCCCCCCCCCCCDu, -67)},
    {"1e3", 0, 1000},
    {"2E+2", 0, 200},
    {".5", 0, 0.5},
    {"5.", 0, 5},
    {".", 0, 0},  // the point alone is a number
    {"1E4932", 0, Extended::FromBits(0xD72CB2A95C7EF6CDu, 16320)},
    {"1E-4998", 0, 0},  // far below the extended range: zero, no failure
    // A subnormal: 37 significant bits left, rounded there.
    {"-4E-4940", 0, -Extended::FromBits(0x198C9E3988u, -16445)},
    // Failures: the position of the first character that does not fit.
    {"", 1, 0},
    {"   ", 4, 0},  // the text ends before any digit
    {"-", 2, 0},
    {"- 5", 2, 0},
    {"--5", 2, 0},
    {"E5", 1, 0},
    {"12 34", 3, 0},
    {"1,5", 2, 0},
    {"1.2.3", 4, 0},
    {"2E", 3, 0},
    {"2E+", 4, 0},
    {"1e5x", 4, 0},
    {"5 ", 2, 0},
    // The exponent may not pass 4998 either way; the digit that passes it is named.
    {"1E4998", 2, 0},     // within the limit, but beyond the extended range: the E is named
    {"1E0004998", 2, 0},  // leading zeros of the exponent do not count
    {"9E4998", 2, 0},
    {"1E4999", 6, 0},
    {"1E-4999", 7, 0},
    {"1E50000", 6, 0},
};

TEST(EntryConversionTest, SyntaxExponentLimitsAndStatusPositions) {
  for (const ConversionCase& Case : ConversionCases) {
    Conversion Result = Convert(Case.Text);
    EXPECT_EQ(Result.Status, Case.Status) << '"' << Case.Text << '"';
    EXPECT_TRUE(Result.Value == Case.Value) << '"' << Case.Text << '"';
  }
}

// A value beyond the range raises no fault, and leaves none pending for the
// next operation of the program.
TEST(EntryConversionTest, NeverFaultsAndLeavesNoFaultBehind) {
  static bool Stopped;
  Stopped = true;
  CpuStop Stop = CpuRun([] {
    for (const char* Text : {"9E4998", "1E4932", "1E-4998", "12 34"}) Convert(Text);
    Extended Sum = Extended(1) + 1;
    Stopped = !(Sum == 2);
  });
  EXPECT_FALSE(Stop.Fault);
  EXPECT_FALSE(Stopped);
}

class EntryReaderTest : public EngineTest {
 protected:
  // Whether the last UpdateCalculator rejected the entry on CurrentRow.
  bool Rejected() { return Shown(CurrentRow, 43, 8) == " Error! "; }
};

struct EntryCase {
  int Calculator, Row;
  const char* Typed;
  bool Accepted;
  double Stored;  // the field's value afterwards, when accepted
  int Refresh;    // RefreshCurrentRow afterwards
};

const EntryCase EntryCases[] = {
    // Both bounds are inclusive, read from the limits text on screen.
    {1, 22, "-300", true, -300, 0},
    {1, 22, "300", true, 300, 0},
    {1, 22, "300.001", false, 0, 1},
    {1, 21, "1E-15", true, 1E-15, 0},
    {1, 21, "1E15", true, 1E15, 0},
    {1, 21, "1E-16", false, 0, 1},
    {8, 21, "0.001", true, 0.001, 0},
    {8, 21, "50", true, 50, 0},
    {8, 21, "0.0009", false, 0, 1},
    {8, 21, "50.0001", false, 0, 1},
    {8, 23, "3E7", true, 3E7, 0},
    {8, 23, "3.1E7", false, 0, 1},
    {7, 22, "1E-04", true, 1E-4, 0},  // calculators 7..11 have the lower bound one column further right
    {7, 22, "0.00009", false, 0, 1},
    {7, 21, "1.0009", false, 0, 1},
    {5, 21, "1E-8", true, 1E-8, 0},
    {5, 21, "0.9E-8", false, 0, 1},
    {6, 22, "0.99", true, 0.99, 0},
    {6, 22, "0.991", false, 0, 1},
    // Unit letters count only right before the first V or W.
    {3, 21, "2.5 mW", true, 0.0025, 0},
    {3, 21, "2.5m W", true, 2.5, 0},
    {3, 21, "2.5k", true, 2.5, 0},
    {3, 21, "5kW", true, 5000, 0},
    {3, 21, "5 kW", true, 5000, 0},
    {3, 21, "250pW", true, 2.5E-10, 0},
    {3, 21, "1µW", true, 1E-6, 0},
    {3, 21, "3nW", true, 3E-9, 0},
    {3, 21, "20MW", true, 2E7, 0},
    {3, 21, "10000MW", true, 1E10, 0},
    {3, 21, "10001MW", false, 0, 1},
    {3, 21, "0.00001pW", false, 0, 1},
    {3, 23, " -12.5 dBW", true, -12.5, 0},  // the B before the W is no prefix; the unit is stripped
    {5, 21, " 300.0 mV  ", true, 0.3, 0},   // a value edited with the display's unit left standing
    {4, 21, "3 V mV", true, 3, 0},
    // Commas are removed and the row shown again in the program's grouping.
    {8, 23, "1,000", true, 1000, 1},
    {8, 23, "1,5", true, 15, 1},
    {8, 23, "1,0,0", true, 100, 1},
    // What follows the last digit goes.
    {8, 21, "5.", true, 5, 0},
    {8, 23, "2E", true, 2, 0},
    {8, 23, "2E-", true, 2, 0},
    // Texts that do not convert.
    {8, 21, "12 34", false, 0, 1},
    {8, 21, "-", false, 0, 1},
    {8, 21, "", false, 0, 1},
    {8, 21, "1-2", false, 0, 1},
    {8, 23, "1, 000", false, 0, 1},
    {8, 23, "1,000 ,", true, 1000, 1},  // a trailing comma is stripped with the tail
};

TEST_F(EntryReaderTest, EntriesAreConvertedScaledAndBounded) {
  for (const EntryCase& Case : EntryCases) {
    SCOPED_TRACE(std::string("calculator ") + std::to_string(Case.Calculator) + ", row " + std::to_string(Case.Row) +
                 ", \"" + Case.Typed + "\"");
    Open(Case.Calculator, Case.Row);
    double Before = Value(Case.Row - 20);
    RefreshCurrentRow = 7;
    Enter(Case.Row, Case.Typed);
    EXPECT_EQ(Rejected(), !Case.Accepted);
    EXPECT_EQ(RefreshCurrentRow, Case.Refresh);
    double Expected = Case.Accepted ? Case.Stored : Before;
    EXPECT_NEAR(Value(Case.Row - 20), Expected, std::fabs(Expected) * 1E-13);
    EXPECT_FALSE(EntryChanged);
    EXPECT_TRUE(RedrawFields);
    TearDown();
    SetUp();
  }
}

TEST_F(EntryReaderTest, AcceptedValueIsRoundedToDouble) {
  Open(8, 23);
  Enter(23, "0.1");
  EXPECT_EQ(Value(3), 0.1);
  Enter(23, "75.088");
  EXPECT_EQ(Value(3), 75.088);
}

TEST_F(EntryReaderTest, RejectionShowsTheMarkInColour13AndKeepsTheValues) {
  Open(1, 21);
  Enter(21, "3");
  double Kept[4];
  for (int Field = 1; Field <= 3; ++Field) Kept[Field] = Value(Field);
  Enter(21, "1E-16");
  EXPECT_TRUE(Rejected());
  EXPECT_EQ(TextColour, 13);
  uint8_t Brightest = 0;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 8; ++X) Brightest = std::max(Brightest, DisplayPixel(Display, 44 * 8 + X, 21 * 16 + Y));
  EXPECT_EQ(Brightest, 13);  // the E of the mark
  for (int Field = 1; Field <= 3; ++Field) EXPECT_EQ(Value(Field), Kept[Field]) << Field;
  EXPECT_EQ(RefreshCurrentRow, 1);
}

TEST_F(EntryReaderTest, WithoutAPendingEditTheScreenIsNotRead) {
  Open(8, 21);
  Type("garbage");
  EntryChanged = false;
  RefreshCurrentRow = 1;
  UpdateCalculator();
  EXPECT_EQ(Shown(21, 43, 7), "garbage");
  EXPECT_EQ(RefreshCurrentRow, 1);
  EXPECT_EQ(Value(1), 1.0);
  EXPECT_TRUE(RedrawFields);
}

// Field 2 of the Yagi calculator takes its bounds from the limits text that
// the frequency in field 1 rewrote.
TEST_F(EntryReaderTest, YagiBoomBoundsFollowTheFrequency) {
  Open(12, 21);
  Enter(21, "50");
  EXPECT_EQ(Limits(2), " 1.50 to  100");
  for (auto [Typed, Accepted] :
       std::vector<std::pair<const char*, bool>>{{"1.49", false}, {"1.5", true}, {"100.1", false}, {"100", true}}) {
    Enter(22, Typed);
    EXPECT_EQ(Rejected(), !Accepted) << Typed;
  }
  Enter(21, "144");
  EXPECT_EQ(Limits(2), " 0.52 to 52.1");
  EXPECT_NEAR(Value(2), 25 * 300.0 / 144, 1E-12);  // lowered to the new upper bound
  for (auto [Typed, Accepted] :
       std::vector<std::pair<const char*, bool>>{{"0.51", false}, {"0.52", true}, {"52.2", false}, {"52.1", true}}) {
    Enter(22, Typed);
    EXPECT_EQ(Rejected(), !Accepted) << Typed;
  }
}

// An entry whose unit letter would carry it past the extended range is
// refused, not faulted (a fault outside a run of the program aborts).
TEST_F(EntryReaderTest, AbsurdEntriesAreRejectedNotFaulted) {
  Open(3, 21);
  BeepEnabled = false;
  for (const char* Typed : {"9E4998kW", "1E4932kW", "1.1E4929MW", "-1E4932kW", "1E4931kW", "1E4900kW"}) {
    Enter(21, Typed);
    EXPECT_TRUE(Rejected()) << Typed;
  }
  EXPECT_EQ(Value(1), 1.0);
}

// A host that notes each change of the speaker with the tick it came at.
struct ListeningHost : TestHost {
  std::vector<std::pair<uint32_t, bool>> Changes;
  void SpeakerChanged() override {
    bool Before = !Changes.empty() && Changes.back().second;
    if (SpeakerSounding() != Before) Changes.push_back({TickCount, SpeakerSounding()});
  }
};

class ErrorToneTest : public EngineTest {
 protected:
  ListeningHost Listener;
  void SetUp() override {
    EngineTest::SetUp();
    ActiveHost = &Listener;
    Listener.TickCount = 1000;
    LastTick = BiosTicks();  // as the key wait stored it just before the key
  }
  void TearDown() override {
    ActiveHost = Host;
    EngineTest::TearDown();
  }
};

TEST_F(ErrorToneTest, ToneOfEightTicksInAPauseOfFifteen) {
  Speaker.Port61 = 0x30;
  uint32_t Start = Listener.TickCount;
  ErrorBeep();
  EXPECT_EQ(Listener.TickCount - Start, 15u);
  EXPECT_EQ(Speaker.Mode, 3);
  EXPECT_EQ(Speaker.Divisor, 1440);
  EXPECT_NEAR(SpeakerFrequencyHz(), 828.6, 0.05);
  ASSERT_EQ(Listener.Changes.size(), 2u);
  EXPECT_EQ(Listener.Changes[0], std::make_pair(Start, true));
  EXPECT_EQ(Listener.Changes[1], std::make_pair(Start + 8, false));
  EXPECT_EQ(Speaker.Port61, 0x30);  // the other bits of port 61h stay
}

TEST_F(ErrorToneTest, SilentWhenSwitchedOffButThePauseStays) {
  BeepEnabled = false;
  Speaker.Divisor = 0;
  uint32_t Start = Listener.TickCount;
  ErrorBeep();
  EXPECT_EQ(Listener.TickCount - Start, 15u);
  EXPECT_EQ(Speaker.Divisor, 0);
  for (auto& Change : Listener.Changes) EXPECT_FALSE(Change.second);
}

TEST_F(ErrorToneTest, PauseCountsAcrossTheWrapOfTheTickWord) {
  Listener.TickCount = 0xFFFA;
  LastTick = BiosTicks();
  ErrorBeep();
  EXPECT_EQ(Listener.TickCount, 0xFFFBu + 15);
  EXPECT_FALSE(SpeakerSounding());
}

}  // namespace
