// The program's arithmetic: correctly rounded to 64 bits, subnormals as the
// 80-bit extended format has them, and the faults that stop a run.
#include <gtest/gtest.h>

#include "platform/Cpu.h"
#include "platform/Extended.h"
#include "support/ExtendedBits.h"

namespace {

// Values worked out to 80 decimal digits, then rounded to 64 bits (half to even).
TEST(ExtendedTest, TranscendentalFunctionsAreCorrectlyRounded) {
  const BitsCase Cases[] = {
      {"ln 3", Ln(3), 0x8C9F53D5681854BBu, -63},
      {"e", Exp(1), 0xADF85458A2BB4A9Bu, -62},
      {"sqrt 2", Sqrt(2), 0xB504F333F9DE6484u, -63},
      {"ln 10", Ln(10), 0x935D8DDDAAA8AC17u, -62},
  };
  for (const BitsCase& Case : Cases) ExpectBits(Case);
}

// Below 2^-16382 a value keeps fewer bits, down to the one bit of 2^-16445,
// and rounds to nearest, a half to even, where it loses them.
TEST(ExtendedTest, SubnormalsRoundAsTheExtendedFormatDoes) {
  Extended SmallestNormal = Extended::FromBits(1, -16382);
  Extended NextAbove = Extended::FromBits((uint64_t{1} << 63) + 1, -16445);  // 2^-16382 and its last bit
  EXPECT_TRUE(NextAbove / 2 == SmallestNormal / 2) << "the last bit is half a unit and goes to even";
  EXPECT_TRUE(Extended::FromBits(3, -16445) / 2 == Extended::FromBits(2, -16445)) << "1.5 units round to 2";
  EXPECT_TRUE(Extended::FromBits(1, -16445) / 2 == 0) << "half the smallest rounds to zero";
  EXPECT_TRUE(Extended::FromBits(1, -16445) / 3 * 3 == 0);
  EXPECT_TRUE(Exp(-20000) == 0) << "underflow goes on with the rounded result";
  Extended Read;
  EXPECT_TRUE(ReadExtended("5E-4951", &Read));
  EXPECT_TRUE(Read == Extended::FromBits(1, -16445)) << "2^-16445 is about 3.6E-4951";
}

TEST(ExtendedTest, DoublesConvertExactlyAndBackToNearest) {
  EXPECT_EQ(static_cast<double>(Extended(0.1)), 0.1);
  EXPECT_EQ(static_cast<double>(Extended(1) / 3), 1.0 / 3);
  EXPECT_EQ(static_cast<double>(Extended::FromBits(1, -1074)), 4.9406564584124654e-324);
  EXPECT_EQ(static_cast<double>(Extended::FromBits(1, -2000)), 0.0) << "below every double: zero, no fault";
  EXPECT_TRUE(SignBit(-Extended(0)));
  EXPECT_FALSE(SignBit(Extended(0)));
}

TEST(ExtendedTest, DecimalDigitsAreRoundedToNearest) {
  struct Case {
    Extended Value;
    int Count;
    const char* Digits;
    int Exponent;
  } Cases[] = {
      {Extended(2) / 3, 18, "666666666666666667", -1},
      {Extended(0), 18, "000000000000000000", 0},
      {-Extended(1234.5), 4, "1234", 3},  // a half goes to even
      {Extended(1235.5), 4, "1236", 3},
      {Extended(9.99999), 3, "100", 1},
      {Extended::FromBits(12345678901234567890u, 0), 18, "123456789012345679", 19},
  };
  for (const Case& C : Cases) {
    char Digits[41];
    EXPECT_EQ(ExtendedDigits(C.Value, C.Count, Digits), C.Exponent) << C.Digits;
    EXPECT_STREQ(Digits, C.Digits);
  }
}

// Each operation that faults is in a function of its own, so that the
// address the fault names can be checked to lie in it (within 2 KiB of its
// start: the sanitizer build makes them long).
[[gnu::noinline]] void DivideByZero() { (void)(Extended(1) / Extended(0)); }
[[gnu::noinline]] void ZeroByZero() { (void)(Extended(0) / Extended(0)); }
[[gnu::noinline]] void LogarithmOfZero() { (void)Ln(0); }
[[gnu::noinline]] void LogarithmOfMinusOne() { (void)Ln(-1); }
[[gnu::noinline]] void RootOfMinusOne() { (void)Sqrt(-1); }
[[gnu::noinline]] void ExponentialOverflow() { (void)Exp(12000); }
[[gnu::noinline]] void ProductOverflow() { (void)(LargestExtended() * 2); }
[[gnu::noinline]] void SumOverflow() { (void)(LargestExtended() + LargestExtended()); }
[[gnu::noinline]] void DoubleOverflow() { (void)static_cast<double>(Extended(1E300) * 1E300); }
[[gnu::noinline]] void TruncBeyondInteger() { (void)Trunc(3E9); }

TEST(ExtendedTest, FaultsStopTheRunWithTheirCodeAtTheCallingCode) {
  struct Case {
    const char* What;
    void (*Body)();
    int Code;
  } Cases[] = {
      {"1 / 0", DivideByZero, 200},
      {"0 / 0", ZeroByZero, 207},
      {"ln 0", LogarithmOfZero, 200},
      {"ln -1", LogarithmOfMinusOne, 207},
      {"sqrt -1", RootOfMinusOne, 207},
      {"exp 12000", ExponentialOverflow, 205},
      {"largest * 2", ProductOverflow, 205},
      {"largest + largest", SumOverflow, 205},
      {"1E600 to double", DoubleOverflow, 205},
      {"Trunc 3E9", TruncBeyondInteger, 207},
  };
  for (const Case& C : Cases) {
    CpuStop Stop = CpuRun(C.Body);
    EXPECT_TRUE(Stop.Fault) << C.What;
    EXPECT_EQ(Stop.Code, C.Code) << C.What;
    uint32_t Start = CpuCodeOffset(reinterpret_cast<const void*>(C.Body));
    EXPECT_GT(Stop.Address, Start) << C.What;
    EXPECT_LT(Stop.Address, Start + 2048) << C.What << ": the address lies in the code that asked";
    // Nothing stays raised: the next operation goes through.
    EXPECT_TRUE(Extended(1) + 1 == 2);
  }
}

TEST(ExtendedTest, ReadingBeyondTheRangeFailsWithoutAFault) {
  static bool Read;
  CpuStop Stop = CpuRun([] {
    Extended Value;
    Read = ReadExtended("1E5000", &Value);
    Value = Extended(2) * 3;  // an ordinary operation after it
  });
  EXPECT_FALSE(Stop.Fault);
  EXPECT_FALSE(Read);
  Extended Largest;
  EXPECT_TRUE(ReadExtended("1.18973149535723176502E4932", &Largest));
  EXPECT_TRUE(Largest == LargestExtended());
}

}  // namespace
