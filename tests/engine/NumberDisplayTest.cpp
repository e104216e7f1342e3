// The number display: fixed-point text and the texts ShowValue writes.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineFixture.h"

namespace {

struct ValueCase {
  double X;
  int Kind;
  const char* Text;
};

// Every example of the display table, then the values either side of each
// change of format.
const ValueCase ValueCases[] = {
    {1, 1, " 1.000 W  "},
    {5000, 1, " 5.000 kW "},
    {999.96, 1, " 1.000 kW "},
    {999.94, 1, " 999.9 W  "},
    {1E-13, 1, "0.1000 pW "},
    {1E9, 1, "  1000 MW "},
    {100000, 1, " 100.0 kW "},
    {0.2739, 8, " 273.9 mV  "},
    {13.0103, 12, " 13.01 dBm "},
    {-16.9897, 13, "-16.99 dBW "},
    {-300, 11, "-300.0 dB  "},
    {9999.4, 11, "  9999 dB  "},
    {9999.6, 11, " 10,000 dB  "},
    {12345.6, 11, " 12,346 dB  "},
    {100000, 16, " 100,000 "},
    {1234567.8, 16, " 1,234,568 "},
    {0, 16, "0.0000 "},
    {0.5, 16, "0.5000 "},
    {1E-5, 16, "0.00001000 "},
    {1E-15, 16, "0.000000000000001000 "},
    {50, 15, " 50.00 Ω  "},
    {1.62, 17, " 1.620°  "},
    {1.533, 18, " 1.533:1  "},
    // Prefixed kinds: each prefix and each digit position.
    {1E-12, 1, " 1.000 pW "},
    {9.9994E-13, 1, "0.9999 pW "},
    {3.3E-16, 1, "0.0003 pW "},
    {9.9994, 1, " 9.999 W  "},
    {9.9996, 1, " 10.00 W  "},
    {99.994, 1, " 99.99 W  "},
    {99.996, 1, " 100.0 W  "},
    {12.5E-9, 8, " 12.50 nV  "},
    {3.3E-6, 8, " 3.300 µV  "},
    {47.5E-6, 1, " 47.50 µW "},
    {2.2E3, 8, " 2.200 kV  "},
    {999.94E6, 1, " 999.9 MW "},
    {999.96E6, 1, "  1000 MW "},
    {2E9, 8, "  2000 MV  "},
    {1E10, 1, " 10000 MW "},  // prefixed values never get commas
    // Unprefixed kinds: 4, 3, 2, 1 and 0 decimals, then commas.
    {0.99994, 11, "0.9999 dB  "},
    {0.99996, 11, " 1.000 dB  "},
    {-0.5, 11, "-0.5000 dB  "},
    {9.9996, 11, " 10.00 dB  "},
    {999.94, 14, " 999.9 dBi "},
    {999.96, 14, "  1000 dBi "},
    {-1234.5, 12, " -1235 dBm "},  // a half rounds away from zero
    {-12345, 11, "-12,345 dB  "},
    {99999.4, 11, " 99,999 dB  "},
    {99999.6, 11, " 100,000 dB  "},
    {1E15, 16, " 1,000,000,000,000,000 "},
    // Plain numbers below 1 keep four significant digits, down to 18 decimals.
    {0.0012346, 16, "0.001235 "},
    {1E-18, 16, "0.000000000000000001 "},
    {1E-19, 16, "0.000000000000000000 "},  // the truncated logarithm is one decade off here
    {1E-20, 16, "0.0000 "},
    {0.0012345, 11, "0.0012 dB  "},  // other kinds keep four decimals
    {-0.0, 11, "-0.0000 dB  "},
};

TEST(NumberDisplayTest, ValueTextMatchesEveryFormat) {
  for (const ValueCase& Case : ValueCases) {
    EXPECT_EQ(Utf8(ValueText(Case.X, static_cast<uint8_t>(Case.Kind))), Case.Text)
        << "x = " << Case.X << ", kind " << Case.Kind;
  }
}

// A decimal constant rounded to the nearest extended value.
Extended Decimal(const char* Text) {
  Extended Value;
  ReadExtended(Text, &Value);
  return Value;
}

struct NumberCase {
  Extended Value;
  int Width, Decimals, Capacity;
  const char* Text;
};

const NumberCase NumberCases[] = {
    {9.9996, 0, 3, 24, "10.000"},  // the carry runs through every digit
    {0.0, 6, 4, 24, "0.0000"},
    {-0.0, 6, 4, 24, "-0.0000"},  // the sign of a negative zero stays
    {-0.00001, 6, 4, 24, "-0.0000"},
    {1.5, 6, 2, 24, "  1.50"},
    {2.5, 0, 0, 24, "3"},  // no point without decimals
    {-2.5, 0, 0, 24, "-3"},
    {0.00605005, 6, 4, 7, "0.0061"},
    {52.0833, 4, 1, 7, "52.1"},
    {100.0, 4, 0, 7, " 100"},
    {123456.789, 0, 4, 7, "123456."},          // cut to the capacity
    {1.0, 0, 25, 24, "1.000000000000000000"},  // at most 18 decimals
    // 18 significant digits first: ...999|7 becomes 0.45, which then rounds up.
    {Decimal("0.45") - Decimal("3E-19"), 0, 1, 24, "0.5"},
    // Digits beyond the 18 significant ones count as 0.
    {Extended::FromBits(12345678901234567890u, 0), 0, 0, 24, "12345678901234567900"},
    {Extended(1) / 3, 0, 18, 24, "0.333333333333333333"},
    {Extended(2) / 3, 0, 18, 24, "0.666666666666666667"},
};

TEST(NumberDisplayTest, NumberTextRoundsAtEighteenDigitsThenAtTheDecimals) {
  for (const NumberCase& Case : NumberCases) {
    EXPECT_EQ(Utf8(NumberText(Case.Value, Case.Width, Case.Decimals, Case.Capacity)), Case.Text)
        << "width " << Case.Width << ", decimals " << Case.Decimals;
  }
}

TEST(NumberDisplayTest, HugeValuesTakeExponentForm) {
  std::string Text = Utf8(NumberText(1E40, 6, 2));
  EXPECT_NE(Text.find('E'), std::string::npos) << Text;
  EXPECT_EQ(Text.substr(0, 4), "1.00") << Text;
}

// ShowValue writes from column 43 over whole cells and leaves the rest.
TEST(NumberDisplayTest, ShowValueDrawsFromColumn43WithoutClearingBeyond) {
  UseTestHost();
  CurrentRow = 24;
  DrawGlyphs(43, 24, MakeText<20>("XXXXXXXXXXXXXXXXXXXX"));
  ShowValue(1.533, 18, 24);
  ReadCells(41, 26);
  EXPECT_EQ(Utf8(EntryBuffer), "  1.533:1  XXXXXXXXXX     ");
}

}  // namespace
